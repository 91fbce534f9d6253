/*
 * Counts and measures Shift-JIS text, with IsDbcsChar deciding whether a character walk steps two
 * bytes or one; null text counts as empty.
 */
#include "graphics/dd_sjis.h"

#include <algorithm>

#include "platform/text.h"

bool IsDbcsChar(const char* p)
{
    if (!p || !plat::IsSjisLead(static_cast<unsigned char>(p[0]))) return false;
    auto t = static_cast<unsigned char>(p[1]);
    // A terminating 0 is no trail byte, so a lone lead byte at the end cannot carry a walk past
    // the terminator.
    return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC);
}

int32_t CountChars(const char* text)
{
    int32_t n = 0;
    for (const char* p = text; p && *p;) {
        if (IsDbcsChar(p)) {
            p += 2;
            ++n;
            continue;
        }
        if (*p != '\n') ++n;
        ++p;
    }
    return n;
}

int32_t LineLen(const char* text)
{
    int32_t n = 0;
    while (text && text[n] && text[n] != '\n') ++n;
    return n;
}

SIZE MeasureFixedPitch(const char* text, int32_t pitch, int32_t lineHeight)
{
    int32_t lines = 1, widest = 0, chars = 0;
    for (const char* p = text; p && *p;) {
        if (*p == '\n') {
            widest = std::max(widest, chars);
            chars = 0;
            ++lines;
            ++p;
            continue;
        }
        p += IsDbcsChar(p) ? 2 : 1;
        ++chars;
    }
    // Closes the last line: "AB\nC\n" at pitch 8 and line height 16 gives 16 x 48.
    widest = std::max(widest, chars);
    return SIZE{widest * pitch, lines * lineHeight};
}
