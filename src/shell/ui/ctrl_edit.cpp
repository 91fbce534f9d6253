/*
 * Keeps the text of an edit control within a number of characters per line and a number of lines,
 * and copies it to and from a bound string. Init fills in defaults, shows the bound text and runs
 * OnChange once to fit it. After that each change notification runs OnChange, which reads the text
 * and selection, re-flows the lines, and writes the result back. m_strAccepted holds the last text
 * that passed and is what a refused edit falls back to.
 */
#include "shell/ui/ctrl_edit.h"

#include <algorithm>

#include "platform/text.h"
#include "shell/ui/dlg.h"
#include "shell/ui/dlgbox.h"
#include "shell/ui/metrics.h"

using namespace ui;

namespace {

bool IsTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Where a cut at pos would split a double-byte character, the cut moves before it.
size_t CharFloor(const std::string& s, size_t pos, bool doubleByte)
{
    if (!doubleByte) return pos;
    // The scan starts at the front because a trail byte can have the value of a lead byte, so
    // looking backwards from pos would be ambiguous. For the bytes 82 A0 61, pos 1 gives 0 and pos
    // 2 stays 2. pos must not exceed the size.
    size_t p = 0;
    while (p < pos) {
        size_t n = plat::IsSjisLead(static_cast<unsigned char>(s[p])) && p + 1 < s.size() && IsTrail(s[p + 1]) ? 2 : 1;
        if (p + n > pos) return p;
        p += n;
    }
    return p;
}

// Drops whole characters from the end until the text is at most limit long,
// dropping at most maxBytes bytes.
void DropToLength(std::string& s, int limit, size_t maxBytes, bool doubleByte)
{
    size_t dropped = 0;
    while (!s.empty() && dropped < maxBytes && EditTextLength(s, doubleByte) > limit) {
        size_t keep = CharFloor(s, s.size() - 1, doubleByte);
        dropped += s.size() - keep;
        s.resize(keep);
    }
}

}  // namespace

void cEditDesc::Set(uint16_t id, std::string* text, int max, int doubleByte)
{
    m_nId = id;
    m_pText = text;
    m_nBufSize = max + 1;
    m_nCharsPerLine = doubleByte ? max : 0;
    m_nLines = 1;
    m_bDoubleByte = doubleByte;
}

int EditTextLength(std::string_view s, bool doubleByte)
{
    if (!doubleByte) return static_cast<int>(s.size());
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        // A lead byte without a valid trail byte after it counts as one character by itself. A
        // carriage return also counts one, so "ab\r\n" has length 3 here and 4 in bytes.
        if (plat::IsSjisLead(b) && i + 1 < s.size() && IsTrail(static_cast<unsigned char>(s[i + 1]))) {
            ++n;
            ++i;
        } else if (b != '\n') {
            ++n;
        }
    }
    return n;
}

int EditLineCount(std::string_view s) { return 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

size_t cCtrlEdit::ReadLimit() const
{
    // The reader takes at most limit - 1 bytes. For max 10 the buffer size is 11, so the limit is
    // 21 and 20 bytes fit, which is ten two-byte characters; without the switch it is 10 bytes.
    size_t limit = m_desc.m_bDoubleByte ? 2 * static_cast<size_t>(m_nBufSize) - 1 : static_cast<size_t>(m_nBufSize);
    return std::min<size_t>(limit, 5120);
}

void cCtrlEdit::Init(cDlg* owner, const cEditDesc& desc)
{
    Attach(owner, desc.m_nId);
    m_desc = desc;
    m_nBufSize = desc.m_nBufSize ? desc.m_nBufSize : 4096;
    m_nCharsPerLine = desc.m_nCharsPerLine ? desc.m_nCharsPerLine : 1024;
    m_nLines = desc.m_nLines ? desc.m_nLines : 32;
    std::string bound = desc.m_pText ? *desc.m_pText : std::string();
    SetDlgItemText(m_hDlg, m_nId, bound);
    m_strAccepted = bound;
    m_bInitialising = true;
    OnChange();
    m_bInitialising = false;
}

void cCtrlEdit::DataToCtrl()
{
    if (m_desc.m_pText) SetDlgItemText(m_hDlg, m_nId, *m_desc.m_pText);
}

void cCtrlEdit::CtrlToData()
{
    if (m_desc.m_pText) *m_desc.m_pText = GetDlgItemText(m_hDlg, m_nId, ReadLimit());
}

void cCtrlEdit::OnChange()
{
    // Writing the text below makes a single-line edit report EN_UPDATE, which can lead back here;
    // the flag ends that inner call.
    if (m_bInChange) return;
    m_bInChange = true;
    const bool dbcs = m_desc.m_bDoubleByte != 0;
    const int L = m_nCharsPerLine, N = m_nLines;
    std::string text = GetDlgItemText(m_hDlg, m_nId, ReadLimit());
    int selStart = 0, selEnd = 0;
    EditGetSel(m_hDlg, m_nId, &selStart, &selEnd);
    m_nSavedStart = selStart;
    m_nSavedEnd = selEnd;

    bool done = false;
    // Backspace over a wrap: joining a full line with the next is undone.
    if (IsKeyHeld(VK_BACK) && selStart == selEnd && m_strAccepted.size() == text.size() + 2 &&
        EditLineCount(m_strAccepted) > EditLineCount(text)) {
        std::string head = m_strAccepted.substr(0, std::min<size_t>(selStart, m_strAccepted.size()));
        size_t cr = head.rfind('\r');
        std::string_view part = cr == std::string::npos ? std::string_view(head) : std::string_view(head).substr(cr);
        // With 4 per line, Backspace at the start of "ef" in "abcd\r\nef" leaves "abcdef" and the
        // caret at 4. Re-flowing would insert the break again and push the caret back to 6, so the
        // old text returns with the caret left at 4, before the break.
        if (EditTextLength(part, dbcs) >= L) {
            text = m_strAccepted;
            done = true;
        }
    }

    if (!done) {
        // Re-flow: a line longer than the limit is cut, and the cut-off part
        // joins the start of the following line.
        size_t pos = 0;
        for (int line = 0; line < N; ++line) {
            size_t cr = text.find('\r', pos);
            bool last = cr == std::string::npos;
            size_t lineEnd = last ? text.size() : cr;
            std::string_view piece(text.data() + pos, lineEnd - pos);
            if (EditTextLength(piece, dbcs) > L) {
                size_t n = piece.size(), taken = 0, most = static_cast<size_t>(dbcs ? 2 * L : L);
                while (n > 0 && taken < most && EditTextLength(piece.substr(0, n), dbcs) > L) --n, ++taken;
                size_t cut = pos + CharFloor(text.substr(pos), n, dbcs);
                // piece points into text and is invalid after this insert, so the cut has to be
                // worked out first.
                text.insert(cut, "\r\n");
                if (selStart >= static_cast<int>(cut)) selStart += 2;
                if (selEnd >= static_cast<int>(cut)) selEnd += 2;
                if (!last) {
                    // Removing the old break joins the cut-off part to the next line: with 4 per
                    // line, "abcdX\r\nef" becomes "abcd\r\nXef", and the next turn measures "Xef".
                    size_t next = text.find("\r\n", cut + 2);
                    if (next != std::string::npos) text.erase(next, 2);
                    pos = cut + 2;
                    continue;
                }
                break;
            }
            if (last) break;
            pos = cr + 1;
        }
        if (EditLineCount(text) > N) {
            // At the start there is no earlier text to return to, so the bound text is shortened
            // from its end: with one line of 10, twelve letters become the first ten. Later, a
            // change that needs too many lines is refused as a whole.
            if (m_bInitialising) {
                text = m_strAccepted;
                DropToLength(text, L, static_cast<size_t>(dbcs ? 2 * L : L), dbcs);
                done = true;
            } else {
                text = m_strAccepted;
                selStart = m_nSavedStart;
                selEnd = m_nSavedEnd;
            }
        }
        if (!done) {
            int size = static_cast<int>(text.size());
            for (int* p : {&selStart, &selEnd}) {
                // The caret must not stand between a carriage return and its line feed, nor past
                // the end of a restored, shorter text.
                if (*p >= 0 && *p < size && text[*p] == '\n') ++*p;
                if (*p > size) *p = size;
            }
        }
    }

    SetDlgItemText(m_hDlg, m_nId, text);
    if (!m_bInitialising) EditSetSel(m_hDlg, m_nId, selStart, selEnd);
    m_strAccepted = text;
    m_bInChange = false;
}
