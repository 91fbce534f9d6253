// Sizes of the runtime's drawn windows, standing in for the system metrics.
// Our dialogs and boxes are drawn over the 640 x 480 game screen, which is
// their desktop and work area.
#pragma once
#include <cstdint>

namespace ui {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr int kCaptionH = 22;   // caption bar
constexpr int kDlgFrameW = 3;   // dialog frame, each side
constexpr int kDlgFrameH = 3;
constexpr int kSizeFrameW = 4;  // sizing frame, each side
constexpr int kSizeFrameH = 4;
constexpr int kMenuH = 20;
constexpr int kHScrollH = 16;
constexpr int kVScrollW = 16;
constexpr int kFontPx = 12;     // the dialog font

// Dialog units to pixels for the dialog font.
constexpr int DuToPxX(int du) { return du * 2; }
constexpr int DuToPxY(int du) { return du * 3 / 2; }

// Window styles the layout looks at.
constexpr uint32_t WS_HSCROLL = 0x00100000;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_DLGFRAME = 0x00400000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_POPUP = 0x80000000;

// Virtual keys the dialogs handle.
constexpr int VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_ESCAPE = 27,
              VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
              VK_RIGHT = 39, VK_DOWN = 40, VK_DELETE = 46, VK_F1 = 112, VK_F8 = 119;
constexpr int VK_LBUTTON = 1, VK_RBUTTON = 2;

// Notifications and scroll codes.
constexpr int BN_CLICKED = 0;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_UPDATE = 0x0400;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
              SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7;
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2;
constexpr int HC_ACTION = 0, HC_NOREMOVE = 3;

constexpr uint16_t LoWord(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
constexpr uint16_t HiWord(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
constexpr uintptr_t MakeWParam(unsigned lo, unsigned hi) { return (lo & 0xFFFFu) | ((hi & 0xFFFFu) << 16); }

}  // namespace ui
