/*
 * Runs three kinds of passing decoration, each of which reports its end by returning 1. A database
 * effect validates its index, settles its size and place and then loads its frames; each draw
 * after that picks a frame and places it against the current camera. A picture is set up once and
 * drawn from a surface the caller passes in, with an optional countdown. The screen effect draws
 * nothing here: it copies a table entry over its own base part, is stepped frame by frame, and
 * restarts by copying again.
 */
#include "objects/effect_obj.h"

#include <algorithm>

#include "base/checked.h"
#include "base/random.h"
#include "base/truncate.h"
#include "globals.h"
#include "graphics/dd_blit.h"
#include "objects/camera.h"
#include "objects/chara_parts.h"
#include "objects/sprite_info.h"
#include "project/database.h"
#include "project/patterns.h"

namespace {

// The element size the bad-index report of an effect names.
constexpr int32_t kEffectRecSize = 100;

// Screen position of a map point: the point minus the camera's scroll.
int32_t ScreenX(double x) { return TruncToInt32(x - CameraX().m_dCamPos); }
int32_t ScreenY(double y) { return TruncToInt32(y - CameraY().m_dCamPos); }

}  // namespace

cEffectObj::cEffectObj(int32_t effect, double x, double y, int32_t w, int32_t h, int32_t halting)
    : m_nEffect(effect), m_dX(x), m_dY(y), m_nW(w), m_nH(h), m_bHalting(halting)
{
    // The raw index from the initialiser is replaced first, because the width test and LoadFrames
    // both look records up by it.
    m_nEffect = CheckedEffect(effect);
    // The width alone decides whether draws stretch.
    m_bStretched = w != Database.m_vecEffect.At(m_nEffect).m_nCellW;
    LoadFrames();
}

// The upper 16 bits are dropped: 65537 plays record 1, while 65535 becomes -1, is reported and
// plays record 0.
int32_t cEffectObj::CheckedEffect(int32_t effect)
{
    // The index is 16 bits wide; with bit 15 set it is negative.
    const int32_t index = static_cast<int16_t>(effect & 0xFFFF);
    if (Database.m_vecEffect.InRange(index)) return index;
    CheckedAccessFailed('V', index, Database.m_vecEffect.Count(), kEffectRecSize);
    return 0;
}

void cEffectObj::InitAtContact(int32_t effect, const cHitBox& a, const cHitBox& b, int32_t scale)
{
    m_nEffect = CheckedEffect(effect);
    m_bHalting = 0;
    const cEffectRec& rec = Database.m_vecEffect.At(m_nEffect);
    const bool enlarge = rec.m_nOpt != 0;
    m_bStretched = enlarge && scale > 1;
    const int64_t factor = m_bStretched ? scale : 1;
    m_nW = SaturateToInt32(factor * rec.m_nCellW);
    m_nH = SaturateToInt32(factor * rec.m_nCellH);
    double left = 0, top = 0, right = 0, bottom = 0;
    // Boxes overlap when their edges touch.
    if (a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom) {
        left = std::max(a.left, b.left);
        top = std::max(a.top, b.top);
        right = std::min(a.right, b.right);
        bottom = std::min(a.bottom, b.bottom);
    }
    // Halves are whole dots. An overlap from 100 to 119 is 20 wide, so its middle is 110, and a
    // 32-dot effect starts at 94 before the random offset.
    m_dX = left + TruncToInt32(right - left + 1) / 2 - m_nW / 2;
    m_dY = top + TruncToInt32(bottom - top + 1) / 2 - m_nH / 2;
    // Both offsets are always drawn, x first, so a replay draws the same numbers.
    const int32_t s = SaturateToInt32(int64_t{4} * (enlarge ? scale : 1));
    m_dX += RandRange(-s, s);
    m_dY += RandRange(-s, s);
    LoadFrames();
}

// m_nEffect must already hold a checked index, since the pattern is looked up by it.
void cEffectObj::LoadFrames()
{
    m_anime.Share(EffectPatterns.At(m_nEffect));
    m_anime.m_nPattern = 0;
    m_anime.Start(0, 1);
}

// An effect whose record has no frames ends on its first draw.
int32_t cEffectObj::Draw(DDSURFACEDATA* dst, int32_t frozen)
{
    const cEffectRec& rec = Database.m_vecEffect.At(m_nEffect);
    if (rec.m_vecFrame.empty()) return 1;
    // Only play advances an effect, except one that belongs to a halt.
    const int32_t frame = m_bHalting || !frozen ? m_anime.Tick() : m_anime.Frame();
    if (frame == kAnimeEnd) return 1;
    const int32_t x = ScreenX(m_dX), y = ScreenY(m_dY);
    // The effect's two pictures: plain, and the copy stretched draws use.
    const int32_t plain = SaturateToInt32(int64_t{2} * m_nEffect - 2);
    if (!m_bStretched) {
        // Frames lie side by side in one row. An unstretched effect is as wide as its cell, so its
        // own width also serves as the stride; the stretched draw below must use the record's cell
        // width.
        DDBlt(dst, x, y, m_nW, m_nH, &EffectSDs.At(plain), SaturateToInt32(int64_t{frame} * m_nW), 0, 1);
    } else {
        DDSURFACEDATA* src = &EffectSDs.At(UseStretchPath() ? plain : plain + 1);
        DDDraw3D(dst, x, y, m_nW, m_nH, src, SaturateToInt32(int64_t{frame} * rec.m_nCellW), 0, rec.m_nCellW,
                 rec.m_nCellH, 1);
    }
    return 0;
}

std::list<cEffectObj>::iterator DeleteEffectObj(std::list<cEffectObj>& list, std::list<cEffectObj>::iterator it)
{
    return list.erase(it);
}

void cPictureObj::Init(int32_t picture, double x, double y, int32_t w, int32_t h, int32_t fixed, int32_t layer,
                       int32_t scale, int32_t timeMode, int32_t time, int32_t halting, int32_t hasId, int32_t id)
{
    m_nPicture = picture;
    m_dX = x;
    m_dY = y;
    m_nW = w;
    m_nH = h;
    m_bFixed = fixed;
    m_nLayer = layer;
    m_bStretched = scale != 100;
    m_nTimeMode = timeMode;
    m_nTimeLeft = time;
    m_bHalting = halting;
    m_bHasId = hasId;
    m_nId = id;
    m_bScreenPosStored = 0;
    // A fixed picture keeps the screen place it has under the camera of this moment. One that is
    // not fixed is placed anew by each Draw.
    if (fixed) {
        m_nScreenX = TruncToInt32(x) - TruncToInt32(CameraX().m_dCamPos);
        m_nScreenY = TruncToInt32(y) - TruncToInt32(CameraY().m_dCamPos);
        m_bScreenPosStored = 1;
    }
}

int32_t cPictureObj::Draw(DDSURFACEDATA* dst, DDSURFACEDATA* surface, int32_t frozen)
{
    // The count drops only on frames that advance, as the tests before it cut it off. A time of 3
    // gives three draws, and the fourth call returns 1.
    if (m_nTimeMode == 2 && (m_bHalting || !frozen) && --m_nTimeLeft < 0) return 1;
    int32_t x = m_nScreenX, y = m_nScreenY;
    if (!m_bFixed) {
        // Each part is truncated before subtracting, unlike ScreenX: 10.6 with the camera at 0.9
        // gives 10 here and 9 there.
        x = TruncToInt32(m_dX) - TruncToInt32(CameraX().m_dCamPos);
        y = TruncToInt32(m_dY) - TruncToInt32(CameraY().m_dCamPos);
    }
    // Without a surface nothing is drawn, but the picture lives on and its time has already been
    // counted.
    if (!surface) return 0;
    if (m_bStretched) DDDraw3D(dst, x, y, m_nW, m_nH, surface, 0, 0, surface->nWidth, surface->nHeight, 1);
    else DDBlt(dst, x, y, m_nW, m_nH, surface, 0, 0, 1);
    return 0;
}

void cScrEffectObj::CopyEntry()
{
    // The assignment below overwrites the whole base part, so the settings of this run are set
    // aside and put back afterwards.
    const int32_t mode = m_nPlayMode, repeat = m_bRepeat, reversed = m_bReversed;
    const cVecChk<cScrEffectRt>& table = reversed ? ScrEffectRt1 : ScrEffectRt0;
    static_cast<cScrEffectRt&>(*this) = table.At(m_nEffect);
    m_nPlayMode = mode;
    m_bRepeat = repeat;
    m_bReversed = reversed;
    m_nFrame = 0;
}

void cScrEffectObj::Start(int32_t effect, int32_t playMode, int32_t repeat)
{
    m_nEffect = effect;
    m_nPlayMode = playMode;
    m_bRepeat = repeat;
    // Must be set before CopyEntry, which chooses the table by it.
    m_bReversed = playMode == 1;
    CopyEntry();
}

void cScrEffectObj::Restart()
{
    // Flipping the flag makes CopyEntry read the other table, so a back-and-forth effect changes
    // direction on each restart.
    if (m_nPlayMode == 2) m_bReversed = !m_bReversed;
    CopyEntry();
}

int32_t cScrEffectObj::Step(int32_t start, int32_t end, double step)
{
    bool goOn;
    // The timer and the value are added to frame by frame, never computed from
    // a frame count: the frame an effect ends on depends on the rounding.
    if (m_bTimerMode) {
        m_dTimer += 1.0 / 6.0;
        goOn = m_dTimer <= m_nTime;
    } else if (end < start) {
        m_dValue -= step;
        goOn = TruncToInt32(m_dValue) >= end;
    } else {
        // The end value still counts as running. From 0 to 10 in steps of 4 the value goes 4, 8,
        // 12, and the third call ends the run.
        m_dValue += step;
        goOn = TruncToInt32(m_dValue) <= end;
    }
    if (goOn) return 0;
    // Without repeat, back and forth turns round once after the forward leg and is over after the
    // backward one.
    if (m_bRepeat || (m_nPlayMode == 2 && !m_bReversed)) {
        Restart();
        return 0;
    }
    return 1;
}
