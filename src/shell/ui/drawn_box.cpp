/*
 * Builds a message box as a pixel-sized dialog template and runs it through the dialog manager.
 * The type flags pick the buttons; the text is wrapped and measured, and the box is sized around
 * both. BoxProc then ends the dialog with the pressed button's id, reading the box type from a
 * file-level variable that must be set before the dialog starts.
 */
#include "shell/ui/drawn_box.h"

#include <algorithm>
#include <vector>

#include "platform/box.h"
#include "platform/canvas.h"
#include "platform/options.h"
#include "platform/uievent.h"
#include "shell/ui/dlgbox.h"
#include "shell/ui/dlgbox_impl.h"
#include "shell/ui/metrics.h"

using namespace ui;

namespace {

struct cButton {
    const char* pText;
    int nId;
};

std::vector<cButton> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case MB_YESNOCANCEL: return {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}};
    case MB_YESNO: return {{"Yes", IDYES}, {"No", IDNO}};
    default: return {{"OK", IDOK}};
    }
}

// What closing the box or Escape gives: Cancel, No, or the only button.
int CancelAnswer(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_YESNO: return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

UINT gType = 0;

intptr_t BoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) return 1;
    if (msg != WM_COMMAND) return 0;
    int id = LoWord(wParam);
    bool known = false;
    for (auto& b : ButtonsOf(gType)) known |= b.nId == id;
    // In a Yes/No box IDCANCEL is not among the buttons, so it is turned into IDNO; in an OK-only
    // box it becomes IDOK.
    EndDialog(dlg, known ? id : id == IDCANCEL ? CancelAnswer(gType) : 0);
    return known || id == IDCANCEL;
}

}  // namespace

int DrawnMessageBox(const std::string& text, const std::string& caption, UINT type)
{
    if (plat::RunOptions().bHeadless || !plat::HasUiPresenter()) return plat::HeadlessBoxAnswer(text, type);
    auto buttons = ButtonsOf(type);
    int lh = plat::cCanvas::LineHeight(kFontPx);
    int textW = 0;
    auto lines = WrapText(text, 560);
    for (auto& l : lines) textW = std::max(textW, plat::cCanvas::TextWidth(l, kFontPx));
    int bw = 80, bh = 24, gap = 8;
    int buttonsW = static_cast<int>(buttons.size()) * bw + (static_cast<int>(buttons.size()) - 1) * gap;
    // Two buttons take 2 * 80 + 8 = 168 pixels, so with short text the box is 168 + 32 = 200 wide.
    // The upper limit leaves room for the dialog frame on both sides of the screen.
    int w = std::clamp(std::max(textW, buttonsW) + 32, 160, kScreenW - 2 * kDlgFrameW);
    int textH = static_cast<int>(lines.size()) * lh;
    int h = textH + bh + 48;

    cDlgTemplate t;
    t.bPixels = true;
    t.title = caption;
    t.w = w;
    t.h = h;
    t.nCancelAnswer = CancelAnswer(type);
    t.items.push_back({0xFFFF, eItem::Static, text, 16, 16, w - 32, textH});
    int def = (type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    int x = (w - buttonsW) / 2;
    for (size_t i = 0; i < buttons.size(); ++i, x += bw + gap)
        t.items.push_back({static_cast<uint16_t>(buttons[i].nId), static_cast<int>(i) == def ? eItem::DefButton : eItem::Button,
                           buttons[i].pText, x, h - bh - 12, bw, bh});
    // The default button takes the focus.
    std::rotate(t.items.begin() + 1, t.items.begin() + 1 + def, t.items.end());
    // A box may open while another is still running, so the outer box's type is put back
    // afterwards; otherwise its BoxProc would judge answers by the wrong buttons.
    UINT saved = gType;
    gType = type;
    int r = DialogBoxPlat(t, nullptr, &BoxProc, 0);
    gType = saved;
    return r;
}

void InstallDrawnBox() { plat::SetBoxDrawer(&DrawnMessageBox); }
