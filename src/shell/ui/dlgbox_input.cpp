// Keyboard and mouse handling of the dialog manager.
#include <algorithm>

#include "platform/msgqueue.h"
#include "platform/text.h"
#include "shell/ui/dlgbox_impl.h"
#include "shell/ui/metrics.h"

namespace ui {

namespace {

bool IsButton(const cDlgItem& it) { return it.kind == eItem::Button || it.kind == eItem::DefButton; }
// The items that Space and a mouse click work on. Lists, edits and scroll bars take the mouse in
// other ways.
bool Clickable(const cDlgItem& it) { return IsButton(it) || it.kind == eItem::Check || it.kind == eItem::Radio; }

// The dialog procedure runs inside this call, after the text and caret have been updated, so it
// reads the new state.
void NotifyChange(cDlgBox& box, cDlgItem& it)
{
    box.bDirty = true;
    SendCommand(box, it.id, EN_UPDATE);
}

// Typing, deleting and Enter in a multi-line edit all come through here. An empty selection makes
// it an insertion, an empty s a deletion. In "abcd" with 1 to 3 selected, "X" gives "aXd" and the
// caret at 2.
void ReplaceSelection(cDlgBox& box, cDlgItem& it, const std::string& s)
{
    int a = std::min(it.nSelStart, it.nSelEnd), b = std::max(it.nSelStart, it.nSelEnd);
    it.text.replace(a, b - a, s);
    it.nSelStart = it.nSelEnd = a + static_cast<int>(s.size());
    NotifyChange(box, it);
}

// Line start and end around pos (CR LF separated).
int LineStart(const std::string& s, int pos)
{
    while (pos > 0 && s[pos - 1] != '\n') --pos;
    // This is 0 on the first line, otherwise the byte after the LF.
    return pos;
}

// Stops on the CR, or at the end of the text on the last line.
int LineEnd(const std::string& s, int pos)
{
    while (pos < static_cast<int>(s.size()) && s[pos] != '\r') ++pos;
    return pos;
}

// The character column of pos in its line, and the position of a column.
int ColumnOf(const std::string& s, int pos)
{
    // Counts characters, not bytes: a double-byte character is one column.
    int n = 0;
    for (int p = LineStart(s, pos); p < pos; p = NextCharPos(s, p)) ++n;
    return n;
}

// A shorter line stops the walk at its end. In "abcd", CR LF, "ef", column 3 of the second line
// gives position 8, behind the "f".
int PosOfColumn(const std::string& s, int lineStart, int column)
{
    int p = lineStart, end = LineEnd(s, lineStart);
    while (column-- > 0 && p < end) p = NextCharPos(s, p);
    return p;
}

// The caret is nSelEnd. Movement keys work out a target in to and drop the selection; -1 means
// that the caret stays. The deleting keys return early through ReplaceSelection.
void EditKey(cDlgBox& box, cDlgItem& it, int vk)
{
    std::string& s = it.text;
    int caret = it.nSelEnd;
    bool sel = it.nSelStart != it.nSelEnd;
    int to = -1;
    switch (vk) {
    // With a selection, Left and Right go to its near end without a further step.
    case VK_LEFT: to = sel ? std::min(it.nSelStart, it.nSelEnd) : PrevCharPos(s, caret); break;
    case VK_RIGHT: to = sel ? std::max(it.nSelStart, it.nSelEnd) : NextCharPos(s, caret); break;
    case VK_HOME: to = LineStart(s, caret); break;
    case VK_END: to = LineEnd(s, caret); break;
    case VK_UP:
        // Two bytes before the line start is the CR that ends the line above. In "abcd", CR LF,
        // "ef" with the caret at 7, the line starts at 6, position 4 leads to line start 0, and
        // column 1 gives 1.
        if (LineStart(s, caret) > 0) to = PosOfColumn(s, LineStart(s, LineStart(s, caret) - 2), ColumnOf(s, caret));
        break;
    case VK_DOWN:
        // A line end before the end of the text is a CR, so adding 2 steps over CR LF to the next
        // line.
        if (LineEnd(s, caret) < static_cast<int>(s.size())) to = PosOfColumn(s, LineEnd(s, caret) + 2, ColumnOf(s, caret));
        break;
    case VK_BACK:
        if (!sel) {
            if (caret == 0) return;
            // The selection is stretched over one character and then deleted like any other, so a
            // CR LF or a double-byte character goes as a whole.
            it.nSelStart = PrevCharPos(s, caret);
        }
        ReplaceSelection(box, it, "");
        return;
    case VK_DELETE:
        if (!sel) {
            // Nothing follows the caret, so the text stays as it is and no EN_UPDATE is sent.
            if (caret >= static_cast<int>(s.size())) return;
            it.nSelEnd = NextCharPos(s, caret);
        }
        ReplaceSelection(box, it, "");
        return;
    default: return;
    }
    if (to >= 0) {
        it.nSelStart = it.nSelEnd = to;
        box.bDirty = true;
    }
}

void ListMove(cDlgBox& box, cDlgItem& it, int to)
{
    int n = static_cast<int>(it.vList.size());
    if (n == 0) return;
    // Clamping lets callers pass any row. With nothing selected (-1), Down gives 0, and Up gives
    // -2, which also becomes 0.
    to = std::clamp(to, 0, n - 1);
    int rows = std::max(1, it.h / ListRowHeight());
    // Scrolls only as far as needed: with 5 visible rows and the top at 0, moving to row 7 makes
    // the top 3.
    if (to < it.nListTop) it.nListTop = to;
    if (to >= it.nListTop + rows) it.nListTop = to - rows + 1;
    // The selection is stored before the message goes out, and the message is sent only when the
    // row changes.
    if (to != it.nListSel) {
        it.nListSel = to;
        SendCommand(box, it.id, LBN_SELCHANGE);
    }
    box.bDirty = true;
}

void ListKey(cDlgBox& box, cDlgItem& it, int vk)
{
    int rows = std::max(1, it.h / ListRowHeight());
    int cur = it.nListSel;
    switch (vk) {
    case VK_UP: ListMove(box, it, cur - 1); break;
    case VK_DOWN: ListMove(box, it, cur + 1); break;
    case VK_PRIOR: ListMove(box, it, cur - rows); break;
    case VK_NEXT: ListMove(box, it, cur + rows); break;
    case VK_HOME: ListMove(box, it, 0); break;
    case VK_END: ListMove(box, it, static_cast<int>(it.vList.size()) - 1); break;
    default: break;
    }
}

// Arrow keys move among the radio buttons that follow one another.
void RadioKey(cDlgBox& box, int index, int step)
{
    int n = static_cast<int>(box.vItems.size());
    // The run is made of the radio buttons next to each other in vItems, so any other kind of item
    // between them splits it.
    int first = index, last = index;
    while (first > 0 && box.vItems[first - 1]->kind == eItem::Radio) --first;
    while (last + 1 < n && box.vItems[last + 1]->kind == eItem::Radio) ++last;
    // Wraps at both ends of the run, skips disabled and hidden buttons, and takes at most one step
    // per button. In a run from 3 to 5, a step of 1 from 5 goes to 6, which becomes 3.
    for (int i = index + step, k = 0; k <= last - first; i += step, ++k) {
        if (i < first) i = last;
        if (i > last) i = first;
        if (box.vItems[i]->bEnabled && box.vItems[i]->bVisible) {
            // The focus moves first, so the procedure already finds it on the new button when
            // BN_CLICKED arrives.
            SetFocusIndex(box, i, false);
            Click(box, i);
            return;
        }
    }
}

void MoveFocus(cDlgBox& box, int step)
{
    int n = static_cast<int>(box.vItems.size());
    if (n == 0) return;
    // With no focus the start lies just outside the list, so the first step lands on item 0 going
    // forward or on the last item going back.
    int i = box.nFocus < 0 ? (step > 0 ? -1 : n) : box.nFocus;
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the remainder from turning negative: from 0 with a step of -1 and n = 4
        // the result is 3.
        i = (i + step + n) % n;
        const cDlgItem& it = *box.vItems[i];
        if (!Focusable(it)) continue;
        // One stop per run of radio buttons: the checked one.
        if (it.kind == eItem::Radio && !it.bChecked) {
            // An unchecked button is passed over if another in its run is checked. In a run with
            // none checked, the first one reached takes the focus.
            bool runChecked = false;
            for (int j = i; j >= 0 && box.vItems[j]->kind == eItem::Radio; --j) runChecked |= box.vItems[j]->bChecked;
            for (int j = i; j < n && box.vItems[j]->kind == eItem::Radio; ++j) runChecked |= box.vItems[j]->bChecked;
            if (runChecked) continue;
        }
        SetFocusIndex(box, i, true);
        return;
    }
}

int HitItem(cDlgBox& box, int sx, int sy)
{
    int x = sx - box.ClientX(), y = sy - box.ClientY();
    // Goes from last to first, because later items are drawn on top.
    for (int i = static_cast<int>(box.vItems.size()) - 1; i >= 0; --i) {
        const cDlgItem& it = *box.vItems[i];
        // Group boxes are left out so that a click reaches the items inside them. Disabled items
        // are still found; the callers deal with them.
        if (!it.bVisible || it.kind == eItem::Group || it.kind == eItem::Static || it.kind == eItem::Picture) continue;
        if (x >= it.x && x < it.x + it.w && y >= it.y && y < it.y + it.h) return i;
    }
    return -1;
}

void KeyDown(cDlgBox& box, int vk)
{
    // The input method keeps every key while it composes.
    if (Composing()) return;
    // This is null while nothing has the focus. Tab, Escape and Enter work even then.
    cDlgItem* f = box.Focused();
    switch (vk) {
    case VK_TAB: MoveFocus(box, IsKeyHeld(VK_SHIFT) ? -1 : 1); return;
    // The command goes out whether or not the dialog has an item with this id.
    case VK_ESCAPE: SendCommand(box, IDCANCEL, BN_CLICKED); return;
    case VK_RETURN:
        // The order decides who gets Enter: a multi-line edit takes a line break, a focused button
        // is pressed instead of the default one, and a list with a selection acts as if
        // double-clicked. Only then comes the default button.
        if (f && f->kind == eItem::Edit && f->bMultiLine) ReplaceSelection(box, *f, "\r\n");
        else if (f && IsButton(*f)) Click(box, box.nFocus);
        else if (f && f->kind == eItem::List && f->nListSel >= 0) SendCommand(box, f->id, LBN_DBLCLK);
        else PressDefault(box);
        return;
    case VK_SPACE:
        // In an edit nothing happens here; the space arrives as a Text event.
        if (f && Clickable(*f)) Click(box, box.nFocus);
        return;
    default: break;
    }
    if (!f) return;
    // Arrow keys go to the focused item if it uses them; on push buttons and check boxes they move
    // the focus instead.
    if (f->kind == eItem::Edit) EditKey(box, *f, vk);
    else if (f->kind == eItem::List) ListKey(box, *f, vk);
    else if (f->kind == eItem::Radio && (vk == VK_LEFT || vk == VK_UP)) RadioKey(box, box.nFocus, -1);
    else if (f->kind == eItem::Radio && (vk == VK_RIGHT || vk == VK_DOWN)) RadioKey(box, box.nFocus, 1);
    else if (vk == VK_LEFT || vk == VK_UP) MoveFocus(box, -1);
    else if (vk == VK_RIGHT || vk == VK_DOWN) MoveFocus(box, 1);
}

void MouseDown(cDlgBox& box, const plat::UiEvent& e)
{
    if (e.button != 1) return;
    cRect close = CloseBoxRect(box);
    // CloseBoxRect counts from the outer corner of the dialog, unlike the items, which count from
    // the client area.
    int ox = e.x - box.nX, oy = e.y - box.nY;
    if (ox >= close.left && ox < close.right && oy >= close.top && oy < close.bottom) {
        // The message is posted, so the procedure sees it only after this event has been dealt
        // with.
        PostMessageA(box.hWnd, WM_CLOSE, 0, 0);
        return;
    }
    int i = HitItem(box, e.x, e.y);
    box.nPressed = i;
    if (i < 0 || !box.vItems[i]->bEnabled) return;
    cDlgItem& it = *box.vItems[i];
    if (it.kind == eItem::List) {
        // The 2 is the border that DrawList leaves above the first row. With a row height of 16, a
        // top row of 3 and a press 40 pixels into the list, (40 - 2) / 16 = 2 gives row 5.
        int row = it.nListTop + (e.y - box.ClientY() - it.y - 2) / ListRowHeight();
        // A press on the row already selected counts as a double click, however long ago the first
        // one was.
        bool again = row == it.nListSel;
        SetFocusIndex(box, i, false);
        // A press below the last entry only moves the focus.
        if (row < static_cast<int>(it.vList.size())) {
            if (again) SendCommand(box, it.id, LBN_DBLCLK);
            else ListMove(box, it, row);
        }
        box.nPressed = -1;
        return;
    }
    if (it.kind == eItem::ScrollH || it.kind == eItem::ScrollV) return;
    // A press that brings the focus to an edit selects its whole text. In an edit that already has
    // it, SetFocusIndex returns at once and the selection stays.
    SetFocusIndex(box, i, it.kind == eItem::Edit);
}

}  // namespace

bool Focusable(const cDlgItem& it)
{
    if (!it.bVisible || !it.bEnabled) return false;
    return Clickable(it) || it.kind == eItem::Edit || it.kind == eItem::List;
}

// The procedure has run by the time this returns. It may have ended the dialog, moved the focus or
// changed items, so callers must not rely on what they read before.
void SendCommand(cDlgBox& box, int id, int notification)
{
    SendMessageA(box.hWnd, WM_COMMAND, MakeWParam(id, notification), 0);
}

void SetFocusIndex(cDlgBox& box, int index, bool selectAll)
{
    if (index == box.nFocus) return;
    cDlgItem* old = box.Focused();
    // The index changes before EN_KILLFOCUS goes out, so the procedure sees the new focus while it
    // handles the old edit's message.
    box.nFocus = index;
    box.bDirty = true;
    if (old && old->kind == eItem::Edit) SendCommand(box, old->id, EN_KILLFOCUS);
    // Read again, because the procedure may have moved the focus during EN_KILLFOCUS.
    cDlgItem* now = box.Focused();
    if (now && now->kind == eItem::Edit && selectAll) {
        now->nSelStart = 0;
        now->nSelEnd = static_cast<int>(now->text.size());
    }
    plat::SetTextInputActive(now && now->kind == eItem::Edit);
}

void Click(cDlgBox& box, int index)
{
    if (index < 0 || index >= static_cast<int>(box.vItems.size())) return;
    cDlgItem& it = *box.vItems[index];
    if (!it.bEnabled) return;
    if (it.kind == eItem::Check) it.bChecked = !it.bChecked;
    if (it.kind == eItem::Radio) {
        int n = static_cast<int>(box.vItems.size());
        // Clears the neighbours in both directions up to the first item of another kind, so one
        // button per run stays checked.
        for (int j = index - 1; j >= 0 && box.vItems[j]->kind == eItem::Radio; --j) box.vItems[j]->bChecked = false;
        for (int j = index + 1; j < n && box.vItems[j]->kind == eItem::Radio; ++j) box.vItems[j]->bChecked = false;
        it.bChecked = true;
    }
    box.bDirty = true;
    // Sent after the check marks are set, so the procedure reads the new state.
    SendCommand(box, it.id, BN_CLICKED);
}

void PressDefault(cDlgBox& box)
{
    for (size_t i = 0; i < box.vItems.size(); ++i)
        if (box.vItems[i]->kind == eItem::DefButton && box.vItems[i]->bEnabled) {
            Click(box, static_cast<int>(i));
            return;
        }
    // Without an enabled default button the dialog still gets IDOK.
    SendCommand(box, IDOK, BN_CLICKED);
}

void TypeText(cDlgBox& box, const std::string& sjis)
{
    // One character at a time, as the system's edit takes typed characters.
    for (size_t i = 0; i < sjis.size();) {
        size_t n = plat::IsSjisLead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
        std::string ch = sjis.substr(i, n);
        i += n;
        // Control characters are dropped, so CR LF in typed text adds no line break; that comes
        // from Enter in KeyDown.
        if (static_cast<unsigned char>(ch[0]) < 0x20) continue;
        // Looked up for each character, because the EN_UPDATE handler may move the focus. Once no
        // enabled edit has it, the rest of the text is dropped.
        cDlgItem* f = box.Focused();
        if (!f || f->kind != eItem::Edit || !f->bEnabled) return;
        ReplaceSelection(box, *f, ch);
    }
}

void HandleEvent(cDlgBox& box, const plat::UiEvent& e)
{
    switch (e.kind) {
    case plat::UiEvent::KeyDown:
    case plat::UiEvent::KeyUp: {
        bool down = e.kind == plat::UiEvent::KeyDown;
        // The key state is noted before the hook runs. Events marked as held leave it unchanged.
        if (!e.bHeld) NoteKey(e.vk, down);
        // Bit 31 marks a release for the hook; the low bits hold a count of 1.
        LPARAM data = down ? 1 : static_cast<LPARAM>(0xC0000001u);
        if (KEYHOOK hook = GetKeyHook()) hook(HC_ACTION, static_cast<WPARAM>(e.vk), data);
        // The hook may have ended the dialog, in which case the key goes no further.
        if (down && !box.bEnded) KeyDown(box, e.vk);
        break;
    }
    case plat::UiEvent::Text:
        // Committed text ends the composition it came from.
        NoteComposition("");
        TypeText(box, e.text);
        break;
    case plat::UiEvent::Editing:
        NoteComposition(e.text);
        box.bDirty = true;
        break;
    case plat::UiEvent::MouseMove: NoteMouse(e.x, e.y, 0, false); break;
    case plat::UiEvent::MouseDown:
        NoteMouse(e.x, e.y, e.button, true);
        MouseDown(box, e);
        break;
    case plat::UiEvent::MouseUp: {
        NoteMouse(e.x, e.y, e.button, false);
        // A click needs press and release on the same item; letting go elsewhere cancels it.
        int i = e.button == 1 ? HitItem(box, e.x, e.y) : -1;
        if (i >= 0 && i == box.nPressed && Clickable(*box.vItems[i])) Click(box, i);
        box.nPressed = -1;
        break;
    }
    case plat::UiEvent::Close: PostMessageA(box.hWnd, WM_CLOSE, 0, 0); break;
    case plat::UiEvent::Redraw: box.bDirty = true; break;
    }
}

}  // namespace ui
