// Inside of the dialog manager, shared by its loop, drawing and answer code.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/uievent.h"
#include "shell/ui/dlgbox.h"

namespace ui {

struct cDlgBox {
    HWND hWnd = nullptr;
    DLGPROC pProc = nullptr;
    std::string strTitle;
    int nX = 0, nY = 0, nW = 0, nH = 0;  // outer rectangle on the screen
    std::vector<std::unique_ptr<cDlgItem>> vItems;
    int nFocus = -1;     // index into vItems
    int nPressed = -1;   // item under a held mouse button
    bool bEnded = false;
    bool bUnanswered = false;  // ended by its default button: no answer named anything in it
    int nResult = 0;
    bool bDirty = true;

    int ClientX() const;
    int ClientY() const;
    int IndexOf(const cDlgItem* item) const;
    cDlgItem* Find(int id);
    cDlgItem* Focused() { return nFocus >= 0 ? vItems[nFocus].get() : nullptr; }
};

cDlgBox* FindBox(HWND hwnd);

// Input handling (dlgbox_input.cpp).
void HandleEvent(cDlgBox& box, const plat::UiEvent& e);
// The key state, mouse position and composition the events leave.
void NoteKey(int vk, bool down);
void NoteMouse(int x, int y, int button, bool down);
void NoteComposition(const std::string& sjis);
const std::string& CompositionText();
void Click(cDlgBox& box, int index);
void PressDefault(cDlgBox& box);
void SetFocusIndex(cDlgBox& box, int index, bool selectAll);
void TypeText(cDlgBox& box, const std::string& sjis);
void SendCommand(cDlgBox& box, int id, int notification);
bool Focusable(const cDlgItem& item);

// Applies the --answer options to a dialog that cannot be seen, then presses
// the button they name or the default one (dlgbox_answer.cpp).
void ApplyAnswers(cDlgBox& box);

// Drawing (dlgbox_draw.cpp).
void DrawBox(const cDlgBox& box, plat::cCanvas& canvas);
// Rectangle of the caption's close box, in outer coordinates.
cRect CloseBoxRect(const cDlgBox& box);
// Lines a static text wraps into at its width.
std::vector<std::string> WrapText(const std::string& sjis, int width);
int ListRowHeight();

// Character boundaries of Shift-JIS text: CR LF and a double-byte character
// are one step each.
int PrevCharPos(const std::string& s, int pos);
int NextCharPos(const std::string& s, int pos);
int FloorCharPos(const std::string& s, int pos);

}  // namespace ui
