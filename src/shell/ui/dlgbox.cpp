#include "shell/ui/dlgbox.h"

#include <algorithm>
#include <map>

#include "platform/canvas.h"
#include "platform/close_request.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "platform/text.h"
#include "shell/ui/dlgbox_impl.h"
#include "shell/ui/metrics.h"

namespace ui {

namespace {

std::map<int, cDlgTemplate>& Templates()
{
    static std::map<int, cDlgTemplate> t;
    return t;
}

// Live dialogs, the last one on top. User-interface thread only.
std::vector<cDlgBox*> gBoxes;
std::map<std::pair<HWND, std::string>, void*> gProps;
KEYHOOK gKeyHook = nullptr;
bool gKeys[256];  // keys of scripted events; the keyboard's are in the one key state
int gCursorX = 0, gCursorY = 0;
std::string gComposition;

LRESULT DlgWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cDlgBox* box = FindBox(hwnd);
    if (!box) return DefWindowProcA(hwnd, msg, wParam, lParam);
    intptr_t handled = box->pProc ? box->pProc(hwnd, msg, wParam, lParam) : 0;
    box->bDirty = true;
    if (handled) return handled;
    // What the system's dialog procedure does by default.
    if (msg == WM_CLOSE) SendCommand(*box, IDCANCEL, BN_CLICKED);
    return 0;
}

int Px(int du, bool pixels, bool horizontal) { return pixels ? du : horizontal ? DuToPxX(du) : DuToPxY(du); }

void Present(cDlgBox& box)
{
    if (!box.bDirty) return;
    box.bDirty = false;
    plat::cCanvas canvas;
    DrawBox(box, canvas);
    plat::PresentUi(canvas, box.nX, box.nY);
}

}  // namespace

int cDlgBox::ClientX() const { return nX + kDlgFrameW; }
int cDlgBox::ClientY() const { return nY + kDlgFrameH + kCaptionH; }

int cDlgBox::IndexOf(const cDlgItem* item) const
{
    for (size_t i = 0; i < vItems.size(); ++i)
        if (vItems[i].get() == item) return static_cast<int>(i);
    return -1;
}

cDlgItem* cDlgBox::Find(int id)
{
    for (auto& it : vItems)
        if (it->id == id) return it.get();
    return nullptr;
}

cDlgBox* FindBox(HWND hwnd)
{
    for (cDlgBox* b : gBoxes)
        if (b->hWnd == hwnd && hwnd) return b;
    return nullptr;
}

void RegisterDlgTemplate(int id, const cDlgTemplate& t) { Templates()[id] = t; }

const cDlgTemplate* FindDlgTemplate(int id)
{
    auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : &it->second;
}

int DialogBoxPlat(const cDlgTemplate& t, HWND parent, DLGPROC proc, LPARAM param)
{
    cDlgBox box;
    box.pProc = proc;
    box.strTitle = t.title;
    int cw = Px(t.w, t.bPixels, true), ch = Px(t.h, t.bPixels, false);
    box.nW = cw + 2 * kDlgFrameW;
    box.nH = ch + 2 * kDlgFrameH + kCaptionH;
    // Centred on the owner until the dialog places itself.
    cRect owner = GetClientRectOf(parent);
    int ox = 0, oy = 0;
    ClientToScreenOf(parent, &ox, &oy);
    box.nX = ox + (owner.right - box.nW) / 2;
    box.nY = oy + (owner.bottom - box.nH) / 2;
    for (auto& it : t.items) {
        auto item = std::make_unique<cDlgItem>();
        item->id = it.id;
        item->kind = it.kind;
        item->text = it.text;
        item->x = Px(it.x, t.bPixels, true);
        item->y = Px(it.y, t.bPixels, false);
        item->w = Px(it.w, t.bPixels, true);
        item->h = Px(it.h, t.bPixels, false);
        item->bMultiLine = it.bMultiLine;
        box.vItems.push_back(std::move(item));
    }
    for (size_t i = 0; i < box.vItems.size(); ++i)
        if (Focusable(*box.vItems[i])) {
            box.nFocus = static_cast<int>(i);
            break;
        }

    gBoxes.push_back(&box);
    box.hWnd = CreateWindowPlat("#32770", t.title, DlgWndProc);
    SendMessageA(box.hWnd, WM_INITDIALOG, 0, param);
    if (cDlgItem* f = box.Focused()) plat::SetTextInputActive(f->kind == eItem::Edit);

    bool visible = !plat::RunOptions().bHeadless && plat::HasUiPresenter();
    // A box of start-up comes before the main window is shown: the window
    // shows for the dialog's time, or the dialog could be neither seen nor
    // answered.
    const bool showsWindow = visible && plat::DisplayHasWindow() && !plat::DisplayIsShown();
    if (showsWindow) plat::DisplayShow(true);
    bool answered = false;
    // Unseen, the dialog holds the input as a shown one would: the key
    // timeline plays on in the dialog's time, its events going to the dialog,
    // until the key that opened it (the last pressed of those held) is
    // released, so that one press ends in it; a key held from before (a
    // walk) stays the game's, and what follows the release reaches the game.
    // The timeline's end or the dialog's own end stops it too.
    const std::vector<int> openers = visible ? std::vector<int>{} : plat::KeysPressedLast();
    auto playTimeline = [&] {
        if (std::none_of(openers.begin(), openers.end(), [](int vk) { return plat::KeyHeld(vk); })) return false;
        return plat::KeysPlayNextFrame([](int vk, bool down) {
            plat::UiEvent k;
            k.kind = down ? plat::UiEvent::KeyDown : plat::UiEvent::KeyUp;
            k.vk = vk;
            k.bHeld = true;
            plat::PushUiEvent(k);
        });
    };
    // One input event per turn, and only when no message waits: what a key
    // press posts is handled before the next key, as with the system's queue.
    bool ok = box.bEnded || plat::PumpUntil([&] {
        if (box.bEnded) return true;
        // The program is closing: no dialog holds it up (the message loop
        // closes the main window once the dialogs have returned).
        if (plat::CloseRequested()) {
            box.nResult = t.nCancelAnswer;
            box.bEnded = true;
            return true;
        }
        if (visible) {
            Present(box);
            plat::PumpSdlUiEvents();
        }
        MSG m;
        if (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) return box.bEnded;
        plat::UiEvent e;
        if (plat::PopUiEvent(&e)) {
            HandleEvent(box, e);
        } else if (!visible && !answered && playTimeline()) {
            // the frame's events are queued
        } else if (!visible) {
            // Nothing more to take: answer the dialog, or give it its cancel
            // answer when the answer did not end it.
            if (!answered) {
                answered = true;
                ApplyAnswers(box);
            } else {
                box.nResult = t.nCancelAnswer;
                box.bEnded = true;
            }
        }
        return box.bEnded;
    });
    if (!ok && !box.bEnded) box.nResult = t.nCancelAnswer;

    DestroyWindow(box.hWnd);
    if (visible) plat::PresentUi(plat::cCanvas(), 0, 0);
    if (showsWindow) plat::DisplayShow(false);
    for (auto it = gProps.begin(); it != gProps.end();)
        it = it->first.first == box.hWnd ? gProps.erase(it) : std::next(it);
    gBoxes.erase(std::find(gBoxes.begin(), gBoxes.end(), &box));
    gComposition.clear();
    plat::SetTextInputActive(false);
    if (!gBoxes.empty()) gBoxes.back()->bDirty = true;
    return box.nResult;
}

BOOL EndDialog(HWND dlg, int result)
{
    cDlgBox* box = FindBox(dlg);
    if (!box) return 0;
    box->nResult = result;
    box->bEnded = true;
    return 1;
}

HWND ActiveDialog() { return gBoxes.empty() ? nullptr : gBoxes.back()->hWnd; }
bool IsDialogBox(HWND hwnd) { return FindBox(hwnd) != nullptr; }
bool DialogUnanswered(HWND dlg)
{
    const cDlgBox* box = FindBox(dlg);
    return box && box->bUnanswered;
}

cDlgItem* GetDlgItem(HWND dlg, int id)
{
    cDlgBox* box = FindBox(dlg);
    return box ? box->Find(id) : nullptr;
}

cDlgItem* CreateDlgItem(HWND dlg, eItem kind, int id, int x, int y, int w, int h)
{
    cDlgBox* box = FindBox(dlg);
    if (!box) return nullptr;
    auto item = std::make_unique<cDlgItem>();
    item->id = static_cast<uint16_t>(id);
    item->kind = kind;
    item->x = x, item->y = y, item->w = w, item->h = h;
    box->vItems.push_back(std::move(item));
    box->bDirty = true;
    return box->vItems.back().get();
}

void SetDlgItemText(HWND dlg, int id, const std::string& text)
{
    if (cDlgItem* it = GetDlgItem(dlg, id)) {
        it->text = text;
        int n = static_cast<int>(text.size());
        it->nSelStart = std::min(it->nSelStart, n);
        it->nSelEnd = std::min(it->nSelEnd, n);
        cDlgBox* box = FindBox(dlg);
        box->bDirty = true;
        // A single-line edit reports a text set from outside as a change, so its
        // binding re-flows (and cuts) it; a multi-line one stays silent.
        if (it->kind == eItem::Edit && !it->bMultiLine) SendCommand(*box, id, EN_UPDATE);
    }
}

std::string GetDlgItemText(HWND dlg, int id, size_t limit)
{
    cDlgItem* it = GetDlgItem(dlg, id);
    if (!it || limit == 0) return std::string();
    if (it->text.size() < limit) return it->text;
    return it->text.substr(0, static_cast<size_t>(FloorCharPos(it->text, static_cast<int>(limit - 1))));
}

void CheckDlgButton(HWND dlg, int id, int checked)
{
    if (cDlgItem* it = GetDlgItem(dlg, id)) {
        it->bChecked = checked != 0;
        FindBox(dlg)->bDirty = true;
    }
}

int IsDlgButtonChecked(HWND dlg, int id)
{
    cDlgItem* it = GetDlgItem(dlg, id);
    return it && it->bChecked ? 1 : 0;
}

void EnableDlgItem(HWND dlg, int id, bool on)
{
    if (cDlgItem* it = GetDlgItem(dlg, id)) it->bEnabled = on;
}

void SetDlgFocus(HWND dlg, int id)
{
    cDlgBox* box = FindBox(dlg);
    if (!box) return;
    if (cDlgItem* it = box->Find(id)) SetFocusIndex(*box, box->IndexOf(it), false);
}

int GetDlgFocus(HWND dlg)
{
    cDlgBox* box = FindBox(dlg);
    cDlgItem* f = box ? box->Focused() : nullptr;
    return f ? f->id : -1;
}

void EditSetSel(HWND dlg, int id, int start, int end)
{
    cDlgItem* it = GetDlgItem(dlg, id);
    if (!it) return;
    int n = static_cast<int>(it->text.size());
    if (start < 0) start = 0, end = n;  // (0, -1) and (-1, ...) select everything, as usual
    if (end < 0 || end > n) end = n;
    it->nSelStart = std::min(start, n);
    it->nSelEnd = end;
    FindBox(dlg)->bDirty = true;
}

void EditGetSel(HWND dlg, int id, int* start, int* end)
{
    cDlgItem* it = GetDlgItem(dlg, id);
    *start = it ? it->nSelStart : 0;
    *end = it ? it->nSelEnd : 0;
}

void ListSetItems(HWND dlg, int id, std::vector<std::string> items, int sel)
{
    cDlgItem* it = GetDlgItem(dlg, id);
    if (!it) return;
    it->vList = std::move(items);
    it->nListSel = sel < static_cast<int>(it->vList.size()) ? sel : -1;
    it->nListTop = 0;
    FindBox(dlg)->bDirty = true;
}

int ListGetSel(HWND dlg, int id)
{
    cDlgItem* it = GetDlgItem(dlg, id);
    return it ? it->nListSel : -1;
}

void SetDlgTitle(HWND dlg, const std::string& title)
{
    if (cDlgBox* box = FindBox(dlg)) {
        box->strTitle = title;
        box->bDirty = true;
        SetWindowTextA(dlg, title);
    }
}

std::string GetDlgTitle(HWND dlg)
{
    cDlgBox* box = FindBox(dlg);
    return box ? box->strTitle : std::string();
}

cRect GetWindowRectOf(HWND hwnd)
{
    if (cDlgBox* box = FindBox(hwnd)) return cRect{box->nX, box->nY, box->nX + box->nW, box->nY + box->nH};
    return cRect{0, 0, kScreenW, kScreenH};
}

cRect GetClientRectOf(HWND hwnd)
{
    if (cDlgBox* box = FindBox(hwnd))
        return cRect{0, 0, box->nW - 2 * kDlgFrameW, box->nH - 2 * kDlgFrameH - kCaptionH};
    return cRect{0, 0, kScreenW, kScreenH};
}

void ClientToScreenOf(HWND hwnd, int* x, int* y)
{
    if (cDlgBox* box = FindBox(hwnd)) {
        *x += box->ClientX();
        *y += box->ClientY();
    }
}

void MoveDialog(HWND dlg, int x, int y, int w, int h)
{
    if (cDlgBox* box = FindBox(dlg)) {
        box->nX = x, box->nY = y, box->nW = w, box->nH = h;
        box->bDirty = true;
    }
}

bool IsKeyHeld(int vk) { return vk >= 0 && vk < 256 && (gKeys[vk] || plat::KeyHeld(vk)); }
int CursorX() { return gCursorX; }
int CursorY() { return gCursorY; }
void SetCursorPos(int x, int y) { gCursorX = x, gCursorY = y; }
bool Composing() { return !gComposition.empty(); }

void NoteKey(int vk, bool down)
{
    if (vk >= 0 && vk < 256) gKeys[vk] = down;
}

void NoteMouse(int x, int y, int button, bool down)
{
    gCursorX = x, gCursorY = y;
    if (button == 1) gKeys[VK_LBUTTON] = down;
    if (button == 2) gKeys[VK_RBUTTON] = down;
}

void NoteComposition(const std::string& sjis) { gComposition = sjis; }
const std::string& CompositionText() { return gComposition; }

void SetKeyHook(KEYHOOK hook) { gKeyHook = hook; }
KEYHOOK GetKeyHook() { return gKeyHook; }

void SetProp(HWND hwnd, const char* name, void* value) { gProps[{hwnd, name}] = value; }

void* GetProp(HWND hwnd, const char* name)
{
    auto it = gProps.find({hwnd, name});
    return it == gProps.end() ? nullptr : it->second;
}

void RemoveProp(HWND hwnd, const char* name) { gProps.erase({hwnd, name}); }

void RenderDialog(HWND dlg, plat::cCanvas& canvas)
{
    if (cDlgBox* box = FindBox(dlg)) DrawBox(*box, canvas);
}

int PrevCharPos(const std::string& s, int pos)
{
    if (pos <= 0) return 0;
    int p = FloorCharPos(s, pos - 1);
    if (p > 0 && s[p] == '\n' && s[p - 1] == '\r') --p;
    return p;
}

int NextCharPos(const std::string& s, int pos)
{
    int n = static_cast<int>(s.size());
    if (pos >= n) return n;
    auto c = static_cast<unsigned char>(s[pos]);
    if (c == '\r' && pos + 1 < n && s[pos + 1] == '\n') return pos + 2;
    if (plat::IsSjisLead(c) && pos + 1 < n) return pos + 2;
    return pos + 1;
}

int FloorCharPos(const std::string& s, int pos)
{
    int p = 0, last = 0;
    pos = std::clamp(pos, 0, static_cast<int>(s.size()));
    while (p <= pos) {
        last = p;
        if (p >= static_cast<int>(s.size())) break;
        auto c = static_cast<unsigned char>(s[p]);
        p += plat::IsSjisLead(c) && p + 1 < static_cast<int>(s.size()) ? 2 : 1;
    }
    return last;
}

}  // namespace ui
