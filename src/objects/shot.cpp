#include "objects/shot.h"

#include <algorithm>

#include "globals.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "stage/stage_load.h"

namespace {

void Unlink(cCharaBase* chara, const cShotRef& ref)
{
    if (!chara) return;
    auto& refs = chara->m_vShotRefBy;
    refs.erase(std::remove(refs.begin(), refs.end(), ref), refs.end());
}

}  // namespace

cShot::~cShot()
{
    Unlink(m_pTarget, {this, kShotRefTarget});
    Unlink(m_pOwner, {this, kShotRefOwner});
}

void cShot::ApplyGravity()
{
    if (!m_bFlying) m_dSpeedY += Stage.m_dGravityStep;
}

cCharaBase* FindCharaRecord(int32_t id)
{
    for (cPlayer& hero : Heroes)
        if (hero.m_nId == id) return &hero;
    for (cChara& chara : CharaList)
        if (chara.m_nId == id) return &chara;
    return nullptr;
}
