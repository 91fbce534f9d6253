// The firings of the shot and summon commands: clones, random spread and the
// realisation of each element as a shot, a summoned character or item, or a
// block change.
#include "objects/fire_pattern.h"

#include <vector>

#include "base/checked.h"
#include "base/log.h"
#include "base/random.h"
#include "flow/flow_run.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/fire_forms.h"
#include "objects/item.h"
#include "objects/shot.h"
#include "play/scene_game.h"
#include "stage/flow_cmd.h"
#include "stage/stage_load.h"

namespace {

// The angle offset of clone pass j: mirrored for a character facing right,
// then one random draw when the definition spreads.
int32_t CloneAngle(const cEdShot& def, const cCharaBase& chara, int32_t j)
{
    int32_t a = def.m_nAngle + def.m_nAngleStep * j;
    // The result is not wrapped into 0..359: an angle of 0 mirrors to 360 and 400 to -40. The
    // spread is added after mirroring, so it is not itself mirrored.
    if (def.m_bAngleMirror && chara.m_bRight) a = 360 - a;
    if (def.m_nSpread != 0) a += RandRange(-def.m_nSpread, def.m_nSpread);
    return a;
}

void RefreshIfOtherSide(cCharaBase* c)
{
    if (c && c->m_nSide == 1) c->UpdateScreenRect();
}

// Null for a pattern outside 0..5; both callers test for it and then place nothing.
FormRoutine FormOf(const cEdShot& def)
{
    return def.m_nPattern >= 0 && def.m_nPattern < 6 ? ShotPatternTable[def.m_nPattern] : nullptr;
}

// The lists of the chosen palette: 0 common, 1 stage.
struct cSummonLists {
    const std::vector<cBlock>* pBlocks = nullptr;
    const std::vector<cCharaDef>* pCharas = nullptr;
    const std::vector<cItemDef>* pItems = nullptr;
};

// Another palette number gives three null lists, which InList rejects and CheckedEntry answers
// with null, so such a summon places nothing.
cSummonLists SummonLists(int32_t palette)
{
    if (palette == 0) return {&CommonPalette.m_vecBlock, &CommonPalette.m_vecChara, &CommonPalette.m_vecItem};
    if (palette == 1) return {&Stage.m_vecBlockPal, &Stage.m_vecCharaPal, &Stage.m_vecItemPal};
    return {};
}

template <class T>
bool InList(const std::vector<T>* list, int32_t i)
{
    return list && i >= 0 && static_cast<size_t>(i) < list->size();
}

// A bounds-tested palette entry: a bad index is reported and entry 0 used;
// null only for an empty or missing list.
template <class T>
const T* CheckedEntry(const std::vector<T>* list, int32_t i)
{
    if (!list) return nullptr;
    if (InList(list, i)) return &(*list)[static_cast<size_t>(i)];
    CheckedAccessFailed('V', i, static_cast<int32_t>(list->size()), static_cast<int32_t>(sizeof(T)));
    return list->empty() ? nullptr : &list->front();
}

// What the definition asks of the objects a summon creates.
cSummonParams SummonParamsOf(const cEdShot& def)
{
    cSummonParams p;
    p.m_nMode = def.m_nBlockMode;
    // For summons the flight distance and its switch are the lifetime.
    p.m_nLife = def.m_bUseRange ? def.m_nRange : 0;
    p.m_bHitToParent = def.m_bAttackTrigger;
    p.m_nParentFlowGroup = def.m_nAttackFlowId;
    return p;
}

void SummonChara(cFiring& f, const cShotElement& el)
{
    const cEdShot& def = f.m_def;
    const cSummonLists lists = SummonLists(def.m_nSummonSrc);
    const cCharaDef* cd = CheckedEntry(lists.pCharas, def.m_nSummonIdx);
    if (!cd) return;
    const int32_t facing = def.m_bSummonReverse ? !f.m_chara.m_bRight : f.m_chara.m_bRight;
    // The palette entry's own group stands unless the definition picks 1, the firing character's
    // group, or 2, the number stored in the definition.
    int32_t group = cd->m_nGroup;
    if (def.m_nSummonGroup == 1) group = f.m_chara.m_nGroup;
    else if (def.m_nSummonGroup == 2) group = def.m_nGroup;
    f.m_scene.SpawnChara(CharaList, el.m_nX, el.m_nY, group, facing, SummonParamsOf(def), *cd, f.m_scene.m_nCharaIdCt,
                         &f.m_chara);
}

}  // namespace

bool EmitPatternElement(cFiring& f, const cShotElement& el)
{
    if (f.m_bCut) return false;
    // Tested before counting, so exactly 262144 elements pass and the next one sets the cut. Later
    // calls return at the test above, which keeps the log to one message per firing.
    if (f.m_nEmitted >= kMaxFiringElements) {
        f.m_bCut = 1;
        RunLog("Firing of character %d cut at %d elements", f.m_chara.m_nId, kMaxFiringElements);
        return false;
    }
    ++f.m_nEmitted;
    // Collected elements count against the bound as well, but create nothing in the scene.
    if (f.m_pSink) {
        f.m_pSink->push_back(el);
        return true;
    }
    const cEdShot& def = f.m_def;
    // A kind without a case, or an empty palette list, creates nothing, yet the element stays
    // counted and the result is true.
    switch (f.m_nKind) {
    case kCmdShot: RegisterFiredShot(f.m_scene, &f.m_chara, kCmdShot, def, el); break;
    case kCmdSummonBlock:
        if (const cBlock* b = CheckedEntry(SummonLists(def.m_nSummonSrc).pBlocks, def.m_nSummonIdx))
            f.m_scene.ChangeBlocks(el.m_nX, el.m_nY, SummonParamsOf(def), *b);
        break;
    case kCmdSummonChara: SummonChara(f, el); break;
    case kCmdSummonItem:
        if (const cItemDef* d = CheckedEntry(SummonLists(def.m_nSummonSrc).pItems, def.m_nSummonIdx))
            f.m_scene.SpawnItem(ItemList, el.m_nX, el.m_nY, SummonParamsOf(def), *d, f.m_scene.m_nItemIdCt);
        break;
    default: break;
    }
    return true;
}

// One element is carried through the passes. Speed, distance and lifetime accumulate in it, while
// angle and offsets are worked out afresh from the definition, so the random spread of one pass
// does not shift the next.
void RunShotFiring(cFiring& f)
{
    cCharaBase& chara = f.m_chara;
    const cEdShot& def = f.m_def;
    cShotElement el;
    el.m_nW = el.m_nH = 16 * def.m_nSize;
    el.m_nDir = ResolveFireDir(chara, def.m_nDir);

    // Side 1 characters get fresh screen rectangles before the first pass: the firer, then those
    // in the two target slots, the second skipped when both name the same slot.
    if (chara.m_nSide == 1) chara.UpdateScreenRect();
    RefreshIfOtherSide(FireSlotTarget(chara, def.m_nFormSlot));
    if (def.m_nTargetSlot != def.m_nFormSlot) RefreshIfOtherSide(FireSlotTarget(chara, def.m_nTargetSlot));

    el.m_nAngle = CloneAngle(def, chara, 0);
    // Speed and its step are stored in tenths: 25 becomes 2.5.
    el.m_dSpeed = def.m_nSpeed * 0.1;
    el.m_nDistance = def.m_nRange;
    el.m_nLifetime = def.m_nLife;
    const FormRoutine form = FormOf(def);
    // A cut firing still draws its numbers: replays count them.
    for (int32_t i = 0; i <= def.m_nClones; ++i) {
        // Pass 0 is the original and m_nClones counts the extra ones, so 2 clones make three
        // passes.
        el.m_sClone = static_cast<int16_t>(i);
        el.m_nOffsetX = def.OffsetX(i, chara.m_bRight);
        el.m_nOffsetY = def.OffsetY(i, chara.m_bRight);
        if (form && !f.m_bCut) form(f, el);
        // Added to the speed a lead aim may have replaced in this pass.
        el.m_dSpeed += def.m_nSpeedStep * 0.1;
        // Prepares the following pass, even after the last one. With a spread and 2 clones this
        // function draws four angles, one before the loop and three inside it; dropping the final
        // draw would shift the random sequence for later draws.
        el.m_nAngle = CloneAngle(def, chara, i + 1);
        el.m_nDistance += def.m_nRangeStep;
        el.m_nLifetime += def.m_nLifeStep;
    }
}

// The palette entry is checked before anything is touched, so an index outside its list ends the
// firing with no element emitted and the toggled cells kept.
void RunSummonFiring(cFiring& f, int32_t summonKind)
{
    cCharaBase& chara = f.m_chara;
    const cEdShot& def = f.m_def;
    const cSummonLists lists = SummonLists(def.m_nSummonSrc);
    const int32_t idx = def.m_nSummonIdx;
    int32_t size = 32;
    switch (summonKind) {
    case kCmdSummonBlock:
        if (!InList(lists.pBlocks, idx)) return;
        break;
    case kCmdSummonChara: {
        if (!InList(lists.pCharas, idx)) return;
        const cCharaDef& cd = (*lists.pCharas)[static_cast<size_t>(idx)];
        if (cd.m_nOperator != 1) return;
        // The character is set up at scale 1 when its factor is 0.
        size = (cd.m_nGiant == 0 ? 1 : cd.m_nGiant) * 32;
        break;
    }
    case kCmdSummonItem:
        if (!InList(lists.pItems, idx)) return;
        size = (*lists.pItems)[static_cast<size_t>(idx)].m_nScale * 32;
        break;
    default: return;
    }

    cShotElement el;
    el.m_nW = el.m_nH = size;
    el.m_sClone = 0;
    // A summon makes a single pass without CloneAngle, so the definition's angle, spread and speed
    // do not enter the element set up here.
    el.m_dSpeed = 1.0;
    el.m_nAngle = 0;
    el.m_nDistance = 0;
    el.m_nDir = ResolveFireDir(chara, def.m_nDir);
    el.m_nOffsetX = def.OffsetX(0, chara.m_bRight);
    el.m_nOffsetY = def.OffsetY(0, chara.m_bRight);
    chara.UpdateScreenRect();
    // Emptied once, before the formation starts, so the firing begins without cells left from an
    // earlier one.
    if (summonKind == kCmdSummonBlock && def.m_nBlockMode == kBlockToggleOnce) f.m_scene.m_vToggledCells.clear();
    if (const FormRoutine form = FormOf(def)) form(f, el);
}

int32_t FireShotPattern(cSceneGame& scene, cCharaBase& chara, const cCmdRun& run, const cEdShot& def)
{
    cFiring f{scene, chara, def, run.Kind()};
    RunShotFiring(f);
    return f.m_nEmitted;
}

namespace {

// kind selects the palette checks and the element size, while EmitPatternElement acts on
// run.Kind(). The two must agree, or the entry checked would not be the one placed.
int32_t FireSummon(cSceneGame& scene, cCharaBase& chara, const cCmdRun& run, const cEdShot& def, int32_t kind)
{
    cFiring f{scene, chara, def, run.Kind()};
    RunSummonFiring(f, kind);
    return f.m_nEmitted;
}

}  // namespace

int32_t FireCharaPattern(cSceneGame& scene, cCharaBase& chara, const cCmdRun& run, const cEdShot& def)
{
    return FireSummon(scene, chara, run, def, kCmdSummonChara);
}

int32_t FireItemPattern(cSceneGame& scene, cCharaBase& chara, const cCmdRun& run, const cEdShot& def)
{
    return FireSummon(scene, chara, run, def, kCmdSummonItem);
}

int32_t FireBlockPattern(cSceneGame& scene, cCharaBase& chara, const cCmdRun& run, const cEdShot& def)
{
    return FireSummon(scene, chara, run, def, kCmdSummonBlock);
}
