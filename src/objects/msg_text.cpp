#include "objects/msg_text.h"

#include <algorithm>
#include <iterator>

#include "base/box.h"
#include "base/sysreport.h"
#include "base/truncate.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/camera.h"
#include "objects/chara_base.h"
#include "objects/msg_escape.h"
#include "objects/shot.h"
#include "objects/sprite_info.h"
#include "platform/msgqueue.h"
#include "play/scene_game.h"

namespace {

constexpr int32_t kMsgFont = 1;
constexpr int32_t kAccessoryPicture = 49;  // bmp\Accessory.bmp; the extra-life icon at (0, 48)
constexpr int32_t kIconSize = 16;
constexpr int32_t kRiseFrames = 30;  // the icons rise over their 30 frames
constexpr int32_t kOpeningFrames = 10;
// The status line at the top stays clear of kept texts.
constexpr int32_t kKeepTop = 20;

bool NeedsOwner(int32_t mode) { return mode >= 1 && mode <= 6; }

}  // namespace

cMsgText::cMsgText(const cMsgTextParams& params) { Init(params, 0); }

cMsgText::~cMsgText() { ReleaseSurface(); }

void cMsgText::Init(const cMsgTextParams& p, int32_t keepSurface)
{
    m_strText = m_strSource = p.text ? p.text : "";
    m_nKind = p.kind;
    m_nChipKind = p.chipKind;
    m_nChipIndex = p.chipIndex;
    m_nChipFrame = p.chipFrame;
    m_nPosMode = p.posMode;
    m_nBlockX = p.blockX;
    m_nBlockY = p.blockY;
    m_nOfsX = p.ofsX;
    m_nOfsY = p.ofsY;
    m_bKeepOnScreen = p.keepOnScreen;
    m_bFixed = p.fixed;
    m_nTimeMode = p.timeMode;
    m_nTimeLeft = p.duration;
    m_bHalting = p.halting;
    m_nOwnerId = p.ownerId;
    m_bExpand = p.expand;
    m_bRefresh = p.refresh;
    m_nRefreshInterval = p.refreshInterval;
    m_bWindow = p.window;
    m_bHasId = p.hasId;
    m_nMsgId = p.id;
    m_bPosStored = 0;
    m_dOpeningCt = 0;
    if (m_bExpand) Expand(m_strText);
    if (m_nKind == kMsgText) {
        const SIZE size = Measure(m_strText);
        m_nW = size.cx;
        m_nH = size.cy;
    } else {
        m_nW = m_nH = kIconSize;
    }
    m_bOpening = m_nTimeMode == 0 && p.continuation == 0;
    // A text set up afresh gives back the surface it had.
    if (!keepSurface || m_nKind != kMsgText) ReleaseSurface();
    if (m_nKind != kMsgText) return;
    if (!m_pSD) CreateSurface();
    Draw();
}

void cMsgText::Expand(std::string& text)
{
    const cSceneGame* scene = GameScene();
    ExpandEscapes(text, &SaveData.m_vCommonVar, scene ? &scene->m_vStageVar : nullptr);
}

SIZE cMsgText::Measure(const std::string& text)
{
    // Every font has a fixed pitch; a line of any length is measured whole.
    const Font& font = Fonts[kMsgFont];
    SIZE size = MeasureFixedPitch(text.c_str(), font.nPitch, font.nLineHeight);
    size.cx += 2;
    size.cy += 2;
    return size;
}

void cMsgText::CreateSurface() { CreateSurfaceAt(Off_Msg.Count()); }

void cMsgText::CreateSurfaceAt(int32_t pos)
{
    int32_t ddMem = 0;
    if (!lpDTCon) {
        uint32_t freeMB = 0, totalMB = 0;
        GetVramMB(&freeMB, &totalMB);
        if (static_cast<uint64_t>(freeMB) * 5 < totalMB) ddMem = 1;  // below 20 %: system memory
    }
    const int32_t w = std::min(m_nW, kMsgSurfaceMax), h = std::min(m_nH, kMsgSurfaceMax);
    pos = std::clamp(pos, 0, Off_Msg.Count());
    const bool append = pos == Off_Msg.Count();
    const bool ok = append ? DDAddSurfaceList(Off_Msg, Off_MsgInfo, w, h, 1, ddMem, 0, nullptr)
                           : DDInsertSurfaceList(Off_Msg, Off_MsgInfo, pos, w, h, 1, ddMem, 0, nullptr);
    // The list keeps the record even when its surface failed; the text holds
    // it so the record leaves with the text.
    m_pSD = append ? &Off_Msg.back() : &*std::next(Off_Msg.begin(), pos);
    m_pSDInfo = append ? &Off_MsgInfo.back() : &*std::next(Off_MsgInfo.begin(), pos);
    if (!ok) PostMessageA(hWndMain, WM_CLOSE, 0, 0);
}

int32_t cMsgText::SurfacePos() const
{
    int32_t pos = 0;
    for (const DDSURFACEDATA& sd : Off_Msg) {
        if (&sd == m_pSD) return pos;
        ++pos;
    }
    return -1;
}

void cMsgText::ReleaseSurface()
{
    if (m_pSD) DDRemoveSurfaceList(Off_Msg, Off_MsgInfo, m_pSD);
    m_pSD = nullptr;
    m_pSDInfo = nullptr;
}

void cMsgText::Draw()
{
    if (!m_pSD) return;
    Font& font = Fonts[kMsgFont];
    if (m_bWindow) {
        font.DrawTextBox(m_pSD, 1, 1, 0, 0, m_strText.c_str(), 0);
    } else {
        DDFillSurface(m_pSD, 0);
        font.DrawText(m_pSD, 1, 1, m_strText.c_str(), 0);
    }
}

void cMsgText::Refresh()
{
    std::string text = m_strSource;
    Expand(text);
    if (text == m_strText) return;
    m_strText = std::move(text);
    const SIZE size = Measure(m_strText);
    if (size.cx != m_nW || size.cy != m_nH) {
        m_nW = size.cx;
        m_nH = size.cy;
        // The new surface takes the old one's place, so the list order stays.
        const int32_t pos = SurfacePos();
        ReleaseSurface();
        CreateSurfaceAt(pos < 0 ? Off_Msg.Count() : pos);
    }
    Draw();
}

bool cMsgText::Position(int32_t& x, int32_t& y)
{
    const cScrollAxis& sx = CameraX();
    const cScrollAxis& sy = CameraY();
    const int32_t scrollX = TruncToInt32(sx.m_dCamPos), scrollY = TruncToInt32(sy.m_dCamPos);
    // A mode the program does not know places the text as mode 0.
    const int32_t mode = m_nPosMode >= 0 && m_nPosMode <= 8 ? m_nPosMode : kMsgPosCentre;
    if (NeedsOwner(mode)) {
        const cCharaBase* owner = FindCharaRecord(m_nOwnerId);
        if (!owner) return false;
        const double left = owner->m_rcPos.left - scrollX - owner->m_nOfsX;
        const double top = owner->m_rcPos.top - scrollY - owner->m_nOfsY;
        x = TruncToInt32(left + owner->m_nW / 2 + m_nOfsX - m_nW / 2);
        switch ((mode - 1) % 3) {
        case 0: y = TruncToInt32(top - m_nH + m_nOfsY); break;
        case 1: y = TruncToInt32(top + owner->m_nH + 1 + m_nOfsY); break;
        default: y = TruncToInt32(top + owner->m_nH / 2 - m_nH / 2 + m_nOfsY); break;
        }
    } else if (mode == kMsgPosScreenBlock) {
        x = SaturateToInt32(int64_t{m_nBlockX} * 32 + m_nOfsX);
        y = SaturateToInt32(int64_t{m_nBlockY} * 32 + m_nOfsY);
    } else if (mode == kMsgPosStageBlock) {
        // Stage blocks count from the block map's margin.
        x = TruncToInt32((double(m_nBlockX) + sx.m_nCamMargin) * 32 + m_nOfsX - sx.m_dCamPos);
        y = TruncToInt32((double(m_nBlockY) + sy.m_nCamMargin) * 32 + m_nOfsY - sy.m_dCamPos);
    } else {
        x = 320 + m_nOfsX - m_nW / 2;
        y = 240 + m_nOfsY - m_nH / 2;
    }
    if (mode == kMsgPosCentre || mode == kMsgPosScreenBlock) {
        // Without fixed the text keeps its place in the stage.
        if (!m_bFixed) {
            if (m_bPosStored) {
                x = TruncToInt32(m_nStoredX - sx.m_dCamPos);
                y = TruncToInt32(m_nStoredY - sy.m_dCamPos);
            } else {
                m_nStoredX = TruncToInt32(x + sx.m_dCamPos);
                m_nStoredY = TruncToInt32(y + sy.m_dCamPos);
                m_bPosStored = 1;
            }
        }
    } else if (m_bFixed) {
        // Fixed: it stays where it first appeared on the screen.
        if (m_bPosStored) {
            x = m_nStoredX;
            y = m_nStoredY;
        } else {
            m_nStoredX = x;
            m_nStoredY = y;
            m_bPosStored = 1;
        }
    }
    if (m_bKeepOnScreen) {
        if (x < 0) x = 0;
        else if (int64_t{x} + m_nW >= 639) x = 640 - m_nW;
        if (y < kKeepTop) y = kKeepTop;
        else if (int64_t{y} + m_nH >= 479) y = 480 - m_nH;
    }
    return true;
}

void cMsgText::DrawText(DDSURFACEDATA* dst, int32_t x, int32_t y)
{
    if (!m_pSD) return;
    if (m_pSD->bLost) {
        Draw();
        m_pSD->bLost = 0;
    }
    if (m_strText.empty()) return;
    if (m_bOpening) {
        // Counted on every drawn frame: the opening plays out while frozen too.
        m_dOpeningCt += 1;
        const double s = m_dOpeningCt * 0.1;
        if (m_dOpeningCt < kOpeningFrames) {
            if (m_bWindow)
                Fonts[kMsgFont].DrawWindow(dst, TruncToInt32(x + m_nW / 2 - s * (m_nW / 2)),
                                           TruncToInt32(y + m_nH / 2 - s * (m_nH / 2)), TruncToInt32(s * m_nW),
                                           TruncToInt32(s * m_nH));
            return;
        }
    }
    DDBlt(dst, x, y, m_pSD->nWidth, m_pSD->nHeight, m_pSD, 0, 0, 1);
}

int32_t cMsgText::Step(DDSURFACEDATA* dst, int32_t frozen)
{
    // Frozen frames do not count, except for a text of a halt.
    if (m_nTimeMode == 2 && (m_bHalting || !frozen) && --m_nTimeLeft < 0) {
        ReleaseSurface();
        return 1;
    }
    const cSceneGame* scene = GameScene();
    if (m_bRefresh && m_nRefreshInterval != 0 && m_nKind == kMsgText && m_bExpand) {
        // In 64 bits: INT_MIN % -1 would trap.
        const int64_t frame = scene ? scene->m_nFrameCt : 0;
        if (frame % m_nRefreshInterval == 0) Refresh();
    }
    int32_t x = 0, y = 0;
    if (!Position(x, y)) {
        // The owner is gone: a text ends, an icon is not drawn but keeps its time.
        if (m_nKind != kMsgText) return 0;
        ReleaseSurface();
        return 1;
    }
    const int32_t rise = static_cast<int32_t>((kRiseFrames - int64_t{m_nTimeLeft}) / 4);
    switch (m_nKind) {
    case kMsgText: DrawText(dst, x, y); break;
    case kMsgChip: DrawChip(dst, x, y - rise, m_nChipKind, m_nChipIndex, m_nChipFrame); break;
    case kMsgExtraLife:
        DDBlt(dst, x, y - rise, kIconSize, kIconSize, &SysBitmapSDs[kAccessoryPicture], 0, 48, 1);
        break;
    default: break;
    }
    return 0;
}
