// Drawing of the dialog manager's boxes: a classic grey dialog look.
#include <algorithm>

#include "platform/canvas.h"
#include "platform/text.h"
#include "shell/ui/dlgbox_impl.h"
#include "shell/ui/metrics.h"

namespace ui {

namespace {

using plat::cCanvas;
using plat::Rgb;

// The dialog background, raised faces, disabled edits and the gap behind a group title share
// kFace, so changing it in one of those places alone would leave a visible patch.
const uint32_t kFace = Rgb(236, 233, 216);
const uint32_t kLight = Rgb(255, 255, 255);
const uint32_t kShadow = Rgb(160, 160, 160);
const uint32_t kDark = Rgb(64, 64, 64);
const uint32_t kText = Rgb(0, 0, 0);
const uint32_t kGreyText = Rgb(150, 150, 150);
const uint32_t kCaption = Rgb(10, 36, 106);
const uint32_t kSelect = Rgb(49, 106, 197);
const uint32_t kWhite = Rgb(255, 255, 255);

// The face is filled first and the edges over it. The dark bottom and right lines come after the
// light ones and take the two shared corners; the shadow lines lie one pixel further in.
void Raised(cCanvas& c, int x, int y, int w, int h)
{
    c.Fill(x, y, w, h, kFace);
    c.Fill(x, y, w, 1, kLight);
    c.Fill(x, y, 1, h, kLight);
    c.Fill(x, y + h - 1, w, 1, kDark);
    c.Fill(x + w - 1, y, 1, h, kDark);
    c.Fill(x + 1, y + h - 2, w - 2, 1, kShadow);
    c.Fill(x + w - 2, y + 1, 1, h - 2, kShadow);
}

// The edge colours are reversed against Raised: shadow on the top and left, light on the bottom
// and right. The caller picks the inner colour, which is how a disabled field turns grey.
void Sunken(cCanvas& c, int x, int y, int w, int h, uint32_t inside)
{
    c.Fill(x, y, w, h, inside);
    c.Fill(x, y, w, 1, kShadow);
    c.Fill(x, y, 1, h, kShadow);
    c.Fill(x, y + h - 1, w, 1, kLight);
    c.Fill(x + w - 1, y, 1, h, kLight);
}

// Every second pixel along the four sides is set; a width of 5 puts dots at 0, 2 and 4.
void Dotted(cCanvas& c, int x, int y, int w, int h)
{
    for (int i = 0; i < w; i += 2) c.Fill(x + i, y, 1, 1, kText), c.Fill(x + i, y + h - 1, 1, 1, kText);
    for (int i = 0; i < h; i += 2) c.Fill(x, y + i, 1, 1, kText), c.Fill(x + w - 1, y + i, 1, 1, kText);
}

// Each pixel of the square around the centre is tested against the radius. The disc is 2 * r + 1
// pixels across, so r = 6 gives 13.
void Disc(cCanvas& c, int cx, int cy, int r, uint32_t colour)
{
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r) c.Fill(cx + x, cy + y, 1, 1, colour);
}

// Centres one text line in a height and moves it one pixel down: with a line height of 12 and h =
// 20 the result is y + 5.
int TextTop(int y, int h) { return y + (h - cCanvas::LineHeight(kFontPx)) / 2 + 1; }

// Draws the text line by line. Selection and caret are byte offsets into the whole text, so each
// line cuts out its own share of them.
void DrawEdit(cCanvas& c, const cDlgItem& it, int x, int y, bool focus)
{
    Sunken(c, x, y, it.w, it.h, it.bEnabled ? kWhite : kFace);
    c.SetClip(x + 2, y + 2, it.w - 4, it.h - 4);
    int lh = cCanvas::LineHeight(kFontPx);
    // The two ends may stand in either order, so they are sorted for drawing. The caret stays at
    // nSelEnd.
    int a = std::min(it.nSelStart, it.nSelEnd), b = std::max(it.nSelStart, it.nSelEnd);
    int lineTop = it.bMultiLine ? y + 3 : TextTop(y, it.h);
    size_t start = 0;
    const std::string& s = it.text;
    for (;;) {
        size_t end = s.find("\r\n", start);
        size_t stop = end == std::string::npos ? s.size() : end;
        int pen = x + 4;
        // Plain, selected and plain again, then the caret.
        auto piece = [&](size_t from, size_t to, bool selected) {
            // An empty piece draws nothing, so the calls below need no checks of their own. pen
            // carries the position from one piece to the next.
            if (to <= from) return;
            std::string_view t(s.data() + from, to - from);
            int w = cCanvas::TextWidth(t, kFontPx);
            // The highlight needs the focus; without it the selection is kept in the item but
            // drawn as plain text.
            if (selected && focus) c.Fill(pen, lineTop - 1, w, lh, kSelect);
            c.Text(pen, lineTop, t, selected && focus ? kWhite : it.bEnabled ? kText : kGreyText, kFontPx);
            pen += w;
        };
        // Clamping gives the part of the selection on this line. In "abc", CR LF, "def" with 1 to
        // 6 selected, the first line (0 to 3) gets 1 to 3, and the second (5 to 8) gets 5 to 6.
        size_t sa = std::clamp<size_t>(a, start, stop), sb = std::clamp<size_t>(b, start, stop);
        piece(start, sa, false);
        piece(sa, sb, true);
        // stop is included, so a caret behind the last character of a line still shows. The next
        // line starts two bytes later, so no two lines draw it.
        if (focus && static_cast<size_t>(it.nSelEnd) >= start && static_cast<size_t>(it.nSelEnd) <= stop) {
            int caretX = x + 4 + cCanvas::TextWidth(std::string_view(s.data() + start, it.nSelEnd - start), kFontPx);
            const std::string& comp = CompositionText();
            // The composition is not yet part of the item's text. It is drawn underlined from the
            // caret position, and the caret moves behind it.
            if (!comp.empty()) {
                int w = c.Text(caretX, lineTop, comp, kText, kFontPx);
                c.Fill(caretX, lineTop + lh - 2, w, 1, kText);
                caretX += w;
            }
            c.Fill(caretX, lineTop - 1, 1, lh, kText);
        }
        piece(sb, stop, false);
        // A single-line edit ends here, even if its text holds a line break.
        if (end == std::string::npos || !it.bMultiLine) break;
        start = end + 2;
        lineTop += lh;
    }
    c.ResetClip();
}

void DrawList(cCanvas& c, const cDlgItem& it, int x, int y, bool focus)
{
    Sunken(c, x, y, it.w, it.h, kWhite);
    c.SetClip(x + 2, y + 2, it.w - 4, it.h - 4);
    int rh = ListRowHeight();
    // ListMove counts the visible rows with the same formula. If the two differ, scrolling can
    // leave the selected row out of view.
    int rows = std::max(1, it.h / rh);
    for (int r = 0; r < rows; ++r) {
        int i = it.nListTop + r;
        if (i >= static_cast<int>(it.vList.size())) break;
        int ry = y + 2 + r * rh;
        bool sel = i == it.nListSel;
        if (sel) c.Fill(x + 2, ry, it.w - 4, rh, focus ? kSelect : kShadow);
        c.Text(x + 5, ry + 1, it.vList[i], sel ? kWhite : kText, kFontPx);
    }
    c.ResetClip();
}

void DrawScroll(cCanvas& c, const cDlgItem& it, int x, int y)
{
    c.Fill(x, y, it.w, it.h, Rgb(245, 245, 240));
    // Both ends count: 0 to 100 is a range of 101.
    int range = std::max(1, it.nMax - it.nMin + 1);
    bool horz = it.kind == eItem::ScrollH;
    int len = horz ? it.w : it.h;
    // The thumb is as long as the page's share of the range, but at least 8 pixels. A length of
    // 200 and a page of 10 in 101 give 200 * 10 / 101 = 19.
    int thumb = std::max(8, len * std::min(it.nPage, range) / range);
    // The thumb reaches the far end at nMax - nPage + 1, not at nMax. With a length of 200, a
    // thumb of 19 and the range above, position 50 gives 181 * 50 / 91 = 99, and position 91 gives
    // 181.
    int pos = (len - thumb) * (it.nPos - it.nMin) / std::max(1, range - std::max(it.nPage, 1));
    pos = std::clamp(pos, 0, len - thumb);
    if (horz) Raised(c, x + pos, y, thumb, it.h);
    else Raised(c, x, y + pos, it.w, thumb);
}

void DrawItem(cCanvas& c, const cDlgItem& it, int ox, int oy, bool focus)
{
    if (!it.bVisible) return;
    int x = ox + it.x, y = oy + it.y;
    uint32_t ink = it.bEnabled ? kText : kGreyText;
    int lh = cCanvas::LineHeight(kFontPx);
    switch (it.kind) {
    case eItem::Static: {
        int ty = y;
        // Lines wrap at the item's width, but nothing clips them to its height.
        for (auto& line : WrapText(it.text, it.w)) {
            c.Text(x, ty, line, ink, kFontPx);
            ty += lh;
        }
        break;
    }
    case eItem::Picture: break;
    case eItem::Button:
    case eItem::DefButton: {
        Raised(c, x, y, it.w, it.h);
        // This frame lies one pixel outside the item's rectangle, so neighbours need that much
        // room.
        if (it.kind == eItem::DefButton || focus) c.Frame(x - 1, y - 1, it.w + 2, it.h + 2, kText);
        int tw = cCanvas::TextWidth(it.text, kFontPx);
        c.Text(x + (it.w - tw) / 2, TextTop(y, it.h), it.text, ink, kFontPx);
        if (focus) Dotted(c, x + 3, y + 3, it.w - 6, it.h - 6);
        break;
    }
    case eItem::Group: {
        // The frame starts half a text line down, so that the title sits on its top edge.
        int mid = y + lh / 2;
        c.Frame(x, mid, it.w, it.h - lh / 2, kShadow);
        c.Frame(x + 1, mid + 1, it.w - 2, it.h - lh / 2 - 2, kLight);
        int tw = cCanvas::TextWidth(it.text, kFontPx);
        // Blanks the frame behind the title; it must come after the frames and before the text.
        c.Fill(x + 6, y, tw + 4, lh, kFace);
        c.Text(x + 8, y, it.text, ink, kFontPx);
        break;
    }
    case eItem::Radio:
    case eItem::Check: {
        int s = 13, by = y + (it.h - s) / 2;
        if (it.kind == eItem::Radio) {
            // Discs of radius 6 and 5 on one centre leave a ring one pixel wide.
            Disc(c, x + 6, by + 6, 6, kShadow);
            Disc(c, x + 6, by + 6, 5, it.bEnabled ? kWhite : kFace);
            if (it.bChecked) Disc(c, x + 6, by + 6, 2, ink);
        } else {
            Sunken(c, x, by, s, s, it.bEnabled ? kWhite : kFace);
            c.Frame(x + 1, by + 1, s - 2, s - 2, kDark);
            // The tick is drawn twice, the second time one pixel lower, which makes its strokes
            // thicker.
            if (it.bChecked)
                for (int k = 0; k < 2; ++k) {
                    c.Line(x + 3, by + 6 + k, x + 5, by + 8 + k, ink);
                    c.Line(x + 5, by + 8 + k, x + 9, by + 4 + k, ink);
                }
        }
        int tx = x + s + 5, ty = TextTop(y, it.h);
        int tw = c.Text(tx, ty, it.text, ink, kFontPx);
        if (focus) Dotted(c, tx - 2, ty - 1, tw + 4, lh);
        break;
    }
    case eItem::Edit: DrawEdit(c, it, x, y, focus); break;
    case eItem::List: DrawList(c, it, x, y, focus); break;
    case eItem::ScrollH:
    case eItem::ScrollV: DrawScroll(c, it, x, y); break;
    }
}

}  // namespace

// Drawing, scrolling and mouse hits all take the row height from here, so they agree on where a
// row is.
int ListRowHeight() { return cCanvas::LineHeight(kFontPx) + 2; }

// MouseDown tests clicks against this same rectangle, so the drawn box and the live area stay
// together.
cRect CloseBoxRect(const cDlgBox& box)
{
    int s = kCaptionH - 6;
    int r = box.nW - kDlgFrameW - 3;
    return cRect{r - s, kDlgFrameH + 3, r, kDlgFrameH + 3 + s};
}

// Breaks between characters, not words. A CR is dropped and an LF ends the line.
std::vector<std::string> WrapText(const std::string& sjis, int width)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < sjis.size();) {
        auto c = static_cast<unsigned char>(sjis[i]);
        if (c == '\r') {
            ++i;
            continue;
        }
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            ++i;
            continue;
        }
        // A lead byte with nothing after it is taken as a single byte, so the step never passes
        // the end.
        size_t n = plat::IsSjisLead(c) && i + 1 < sjis.size() ? 2 : 1;
        std::string next = line + sjis.substr(i, n);
        // The check for an empty line lets a character wider than the width stand alone instead of
        // producing empty lines. A width of 0 or less turns wrapping off.
        if (!line.empty() && width > 0 && cCanvas::TextWidth(next, kFontPx) > width) {
            lines.push_back(line);
            line = sjis.substr(i, n);
        } else {
            line = next;
        }
        i += n;
    }
    // The last line is added even when empty, so the result has at least one line.
    lines.push_back(line);
    return lines;
}

void DrawBox(const cDlgBox& box, plat::cCanvas& c)
{
    c.Resize(box.nW, box.nH, kFace);
    Raised(c, 0, 0, box.nW, box.nH);
    c.Fill(kDlgFrameW, kDlgFrameH, box.nW - 2 * kDlgFrameW, kCaptionH, kCaption);
    // The clip stops a long title before it runs under the close box.
    c.SetClip(kDlgFrameW + 4, kDlgFrameH, box.nW - 2 * kDlgFrameW - kCaptionH - 8, kCaptionH);
    c.Text(kDlgFrameW + 5, kDlgFrameH + (kCaptionH - cCanvas::LineHeight(kFontPx)) / 2 + 1, box.strTitle, kWhite, kFontPx);
    c.ResetClip();
    cRect cb = CloseBoxRect(box);
    Raised(c, cb.left, cb.top, cb.right - cb.left, cb.bottom - cb.top);
    for (int k = 0; k < 2; ++k) {
        c.Line(cb.left + 4 + k, cb.top + 4, cb.right - 5 + k, cb.bottom - 5, kText);
        c.Line(cb.right - 5 + k, cb.top + 4, cb.left + 4 + k, cb.bottom - 5, kText);
    }
    // Item positions count from the client area, which starts below the caption and inside the
    // frame.
    int ox = kDlgFrameW, oy = kDlgFrameH + kCaptionH;
    c.Fill(ox, oy, box.nW - 2 * kDlgFrameW, box.nH - oy - kDlgFrameH, kFace);
    // Later items are painted over earlier ones; HitItem searches backwards to match this.
    for (size_t i = 0; i < box.vItems.size(); ++i)
        DrawItem(c, *box.vItems[i], ox, oy, static_cast<int>(i) == box.nFocus);
}

}  // namespace ui
