/*
 * Registers, defaults and reads movement definitions, and turns an input channel into a direction.
 * ResetEdMove fills a holder with defaults before it is read, so a member the file's version does
 * not store keeps its default unless Read replaces it. DirCodeToDir stands apart and works on its
 * arguments alone.
 */
#include "stage/edmove.h"

void cEdMove::Init(int32_t version)
{
    ClearFieldTables();
    Field(m_nCoordMode);
    Field(m_nDir);
    Field(m_nAngle);
    Field(m_nAngleStep);
    if (VersionAtLeast(version, 158)) Field(m_bAngleMirror);
    Field(m_bUseX);
    Field(m_bUseY);
    Field(m_nTargetX);
    Field(m_nTargetY);
    Field(m_nTargetDotX);
    Field(m_nTargetDotY);
    Field(m_nTargetBase);
    Field(m_bArrive);
    Field(m_bLockX);
    Field(m_bLockY);
    Field(m_bMirrorX);
    Field(m_bMirrorY);
    Field(m_bTurnBack);
    Field(m_bStopAtTarget);
    if (VersionAtLeast(version, 162)) Field(m_bKeepDir);
    Field(m_nTiming);
    Field(m_nSpeed);
    Field(m_nSpeedStep);
    Field(m_nRange);
    Field(m_nRangeStep);
    if (VersionAtLeast(version, 159)) Field(m_nOpt);
    Field(m_nHoming);
    Field(m_nHomingStep);
    Field(m_bInertia);
    Field(m_nMaxSpeed);
    Field(m_dReverse);
    if (VersionAtLeast(version, 162)) Field(m_bAnimeTime);
    if (VersionAtLeast(version, 767)) Field(m_nTargetSlot);
}

void cEdMove::SetDefault()
{
    *this = cEdMove();
    m_bAngleMirror = 1;
    m_bUseX = 1;
    m_bUseY = 1;
    m_bArrive = 1;
    m_bMirrorX = 1;
    m_bTurnBack = 1;
    m_nSpeed = 10;
    m_dReverse = 1.0;
}

bool cEdMove::Read(cRecordFile& f, const cDefContext& ctx)
{
    bool ok = ReadBaseImage(*this, f, ctx);
    int32_t v = ctx.nFileVersion;
    // Of the members cleared here, only m_bAngleMirror gets something other than 0 from
    // SetDefault, so a version 150 file ends with 0 where a new definition has 1.
    if (VersionBelow(v, 786)) {
        // Members these files lack get 0, not the defaults of a new definition.
        if (VersionBelow(v, 158)) m_bAngleMirror = 0;
        if (VersionBelow(v, 159)) m_nOpt = 0;
        if (VersionBelow(v, 162)) {
            m_bKeepDir = 0;
            m_bAnimeTime = 0;
        }
    }
    return ok;
}

void ResetEdMove(cSharedDef<cEdMove>& holder)
{
    holder.Reset();
    holder->SetDefault();
}

int DirCodeToDir(int code, int flag, int facing, std::optional<int32_t> replayVersion)
{
    static const int kTable[10] = {0, 2, 3, 6, 7, 8, 9, 10, 11, 0};
    // Replays below 778 use flag 1, 778 and 779 use flag 0, and from 780 on the caller's flag
    // stands. Channel 9 in a 779 replay therefore gives the facing side even when the caller
    // passes 1.
    if (replayVersion) {
        if (!VersionAtLeast(*replayVersion, 778)) flag = 1;
        else if (VersionBelow(*replayVersion, 780)) flag = 0;
    }
    int side = facing ? kDirRight : kDirLeft;
    if (code == 0 || (code == 9 && flag == 0)) return side;
    // Only channel codes reach here; anything else is the front.
    if (code < 0 || code > 9) return kDirFront;
    // Code 9 gets this far only with a flag other than 0 and yields 0, the front; code 3 yields 6.
    return kTable[code];
}
