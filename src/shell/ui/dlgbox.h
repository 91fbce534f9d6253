// The dialog manager: modal dialog boxes built from templates, with their
// items (static texts, buttons, group boxes, radio buttons, check boxes, edits,
// lists, scroll bars), keyboard and mouse handling and drawing. It stands where
// the system's dialog boxes and common controls would; the program's window and
// dialog classes sit on top of it.
//
// A dialog box is a window of the platform queue: its procedure gets
// WM_INITDIALOG, WM_COMMAND, the keys posted by the keyboard hook, WM_CLOSE and
// WM_DESTROY. The modal loop keeps serving sent messages; a WM_QUIT ends the
// dialog with the template's cancel answer and stays queued for the outer loop.
//
// A dialog that cannot be seen (headless, or no presenter yet) still runs: it
// takes the scripted input events, and when they are used up it is answered from
// the --answer options (see ApplyAnswers) and its default button.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/rect.h"
#include "platform/wintypes.h"

namespace plat {
class cCanvas;
}

namespace ui {

// Returns non-zero when it handled the message.
using DLGPROC = intptr_t (*)(HWND, UINT, WPARAM, LPARAM);

enum class eItem { Static, Picture, Button, DefButton, Group, Radio, Check, Edit, List, ScrollH, ScrollV };

struct cItemTemplate {
    uint16_t id = 0;
    eItem kind = eItem::Static;
    std::string text;             // Shift-JIS
    int x = 0, y = 0, w = 0, h = 0;  // dialog units
    bool bMultiLine = false;      // edit; static texts wrap at their width
};

struct cDlgTemplate {
    std::string title;  // Shift-JIS
    int w = 0, h = 0;   // dialog units
    std::vector<cItemTemplate> items;
    int nCancelAnswer = 0;  // the result when a WM_QUIT ends the dialog
    bool bPixels = false;   // positions and sizes given in pixels, not dialog units
};

// The program's dialog resources by id.
void RegisterDlgTemplate(int id, const cDlgTemplate& t);
const cDlgTemplate* FindDlgTemplate(int id);

struct cDlgItem {
    uint16_t id = 0;
    eItem kind = eItem::Static;
    int x = 0, y = 0, w = 0, h = 0;  // pixels in the client area
    std::string text;
    bool bChecked = false, bEnabled = true, bVisible = true, bMultiLine = false;
    int nSelStart = 0, nSelEnd = 0;  // edit, byte offsets
    std::vector<std::string> vList;  // list entries
    int nListSel = -1, nListTop = 0;
    int nMin = 0, nMax = 100, nPage = 10, nPos = 0;  // scroll bar
};

// Runs a modal dialog; param reaches the procedure with WM_INITDIALOG.
int DialogBoxPlat(const cDlgTemplate& t, HWND parent, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dlg, int result);

// The topmost live dialog box: the active window while dialogs run.
HWND ActiveDialog();
// The dialog is ending by its default button in a run that cannot show it,
// with no --answer naming anything in it: nobody chose what it holds.
bool DialogUnanswered(HWND dlg);
bool IsDialogBox(HWND hwnd);

cDlgItem* GetDlgItem(HWND dlg, int id);
// Adds an item to a live dialog (the dialog-owned scroll bars).
cDlgItem* CreateDlgItem(HWND dlg, eItem kind, int id, int x, int y, int w, int h);
// A single-line edit then sends its dialog EN_UPDATE, as after typing.
void SetDlgItemText(HWND dlg, int id, const std::string& text);
// At most limit - 1 bytes, never half of a double-byte character.
std::string GetDlgItemText(HWND dlg, int id, size_t limit);
void CheckDlgButton(HWND dlg, int id, int checked);
int IsDlgButtonChecked(HWND dlg, int id);
void EnableDlgItem(HWND dlg, int id, bool on);
void SetDlgFocus(HWND dlg, int id);
int GetDlgFocus(HWND dlg);
void EditSetSel(HWND dlg, int id, int start, int end);
void EditGetSel(HWND dlg, int id, int* start, int* end);
void ListSetItems(HWND dlg, int id, std::vector<std::string> items, int sel);
int ListGetSel(HWND dlg, int id);
void SetDlgTitle(HWND dlg, const std::string& title);
std::string GetDlgTitle(HWND dlg);

// Window rectangles in screen coordinates. A window that is no dialog box (the
// main window) covers the screen without a frame.
cRect GetWindowRectOf(HWND hwnd);
cRect GetClientRectOf(HWND hwnd);  // 0, 0, width, height
void ClientToScreenOf(HWND hwnd, int* x, int* y);
void MoveDialog(HWND dlg, int x, int y, int w, int h);

// The dialogs' view of the keyboard and the mouse (the asynchronous state).
bool IsKeyHeld(int vk);
int CursorX();
int CursorY();
void SetCursorPos(int x, int y);
// The input method is composing (it keeps the keys it needs meanwhile).
bool Composing();

// The thread's keyboard hook: called for every key press and release before the
// focused item sees it; data has bit 31 set for a release.
using KEYHOOK = intptr_t (*)(int code, WPARAM vk, LPARAM data);
void SetKeyHook(KEYHOOK hook);
KEYHOOK GetKeyHook();

// Window properties (a name and a pointer per window).
void SetProp(HWND hwnd, const char* name, void* value);
void* GetProp(HWND hwnd, const char* name);
void RemoveProp(HWND hwnd, const char* name);

// Draws a live dialog as it is now into canvas (resized to the dialog).
void RenderDialog(HWND dlg, plat::cCanvas& canvas);

}  // namespace ui
