// Deaths and removals that commands ask for: a character, its descendants
// and its shots.
#include <vector>

#include "base/log.h"
#include "objects/chara_base.h"
#include "objects/shot.h"
#include "play/scene_game.h"

namespace {

// The top call runs at depth 0 and handles direct children, so descendants down to level 1000 are
// killed and a deeper level is only logged.
constexpr int32_t kMaxDescendantDepth = 1000;

// Works depth first: a child loses its own shots, then its descendants are handled, and the child
// itself is killed last.
void KillDescendantsAt(cCharaBase& c, int32_t withShots, int32_t depth)
{
    // The children are taken first: the shots removed below edit other lists.
    std::vector<cCharaBase*> children;
    for (const cBackRef& ref : c.m_vRefBy)
        if (ref.nKind == kRefParent && ref.pObj && ref.pObj->m_bActive) children.push_back(ref.pObj);
    if (children.empty()) return;
    if (depth >= kMaxDescendantDepth) {
        RunLog("Descendants deeper than %d are left alive.", kMaxDescendantDepth);
        return;
    }
    for (cCharaBase* child : children) {
        if (withShots) child->RemoveOwnShots();
        KillDescendantsAt(*child, withShots, depth + 1);
        child->KillByCommand(c);
    }
}

}  // namespace

// Side 0 dies through its hit points, the other sides through a flag. A runner that kills itself
// returns before the scene's death check is requested.
void cCharaBase::KillByCommand(const cCharaBase& runner)
{
    if (m_nSide == 0) m_nHp = 0;
    else m_bForceDeath = 1;
    if (this == &runner) return;
    if (cSceneGame* scene = GameScene()) scene->m_bDeathCheck = 1;
}

void cCharaBase::KillDescendants(int32_t withShots) { KillDescendantsAt(*this, withShots, 0); }

void cCharaBase::RemoveOwnShots()
{
    if (cSceneGame* scene = GameScene()) RemoveShotsWhere(*scene, [this](const cShot& s) { return s.m_pOwner == this; });
}

// While m_bHitsRunning is set, a picked shot is marked and its list node stays, so a walk over the
// list elsewhere keeps its place. Otherwise the loop goes on from the iterator EraseShot returns.
void RemoveShotsWhere(cSceneGame& scene, const std::function<bool(const cShot&)>& pick)
{
    for (auto it = scene.m_lstShot.begin(); it != scene.m_lstShot.end();) {
        if (!it->m_bActive || !pick(*it)) {
            ++it;
        } else if (scene.m_bHitsRunning) {
            scene.MarkShotRemoved(*it);
            ++it;
        } else {
            it = EraseShot(scene, it);
        }
    }
}
