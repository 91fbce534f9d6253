// The explicit copies of the leaf classes.
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"

// Copies items, characters and heroes on top of the shared copies: each method first runs Assign
// or AssignChara for the common part, then copies its own class's fields one by one.
void cItem::CopyFrom(const cItem& src)
{
    Assign(src);
    m_Def = src.m_Def;
    m_bCarried = src.m_bCarried;
}

void cChara::CopyFrom(const cChara& src)
{
    if (this == &src) return;
    AssignChara(src);
    m_Held.CopyFrom(src.m_Held);
    m_nBalloonFrames = src.m_nBalloonFrames;
}

// This is an overload beside the virtual Assign, not an override, so a call through a cObj pointer
// never gets here and leaves the fields below uncopied.
void cPlayer::Assign(const cPlayer& src)
{
    if (this == &src) return;
    AssignChara(src);
    m_pInput = src.m_pInput;
    m_nJumpHold = src.m_nJumpHold;
    m_bJumpReady = src.m_bJumpReady;
    m_bNoJumpBlock = src.m_bNoJumpBlock;
    m_dFloorAccelUnit = src.m_dFloorAccelUnit;
    m_bJumpStepped = src.m_bJumpStepped;
    m_nFloorEffect = src.m_nFloorEffect;
    m_dFloorFactor = src.m_dFloorFactor;
    m_nFloorEffectSteps = src.m_nFloorEffectSteps;
    m_nPrevFacing = src.m_nPrevFacing;
    m_lstItemContact = src.m_lstItemContact;
    m_bBlockItemLatch = src.m_bBlockItemLatch;
    m_boxPickUp = src.m_boxPickUp;
    m_vBoxOverlay = src.m_vBoxOverlay;
    m_vDeferredCmd = src.m_vDeferredCmd;
    m_lstArrange = src.m_lstArrange;
    m_bDirLock = src.m_bDirLock;
    m_bButtonLock = src.m_bButtonLock;
}
