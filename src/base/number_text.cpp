/*
 * Builds number texts from a 64-bit magnitude, because INT32_MIN cannot be negated in 32 bits;
 * FormatTime joins three such texts.
 */
#include "base/number_text.h"

#include <algorithm>

int32_t CountDigits(int32_t value)
{
    int64_t v = value < 0 ? -static_cast<int64_t>(value) : value;
    int32_t n = 1;
    while (v >= 10) v /= 10, ++n;
    return n;
}

void FormatNumber(std::string& out, int32_t value, int32_t minDigits, int32_t zeroPad, int32_t plus)
{
    const int32_t n = CountDigits(value);
    // A minDigits below the digit count, negative ones included, yields to that count, so no digit
    // is cut off.
    int32_t digits = minDigits == 0 || minDigits < n ? n : std::min(minDigits, kMaxNumberDigits);
    std::string body(static_cast<size_t>(digits), '0');
    int64_t v = value < 0 ? -static_cast<int64_t>(value) : value;
    for (int32_t i = digits - 1; i >= 0 && v > 0; --i, v /= 10) body[static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
    if (!zeroPad)
        for (int32_t i = 0; i < digits - 1 && body[static_cast<size_t>(i)] == '0'; ++i) body[static_cast<size_t>(i)] = ' ';
    out.clear();
    if (value < 0) out += '-';
    else if (plus) out += '+';
    // The sign precedes the padding: -5 with minDigits 3 and no zeroPad gives a minus, two spaces
    // and 5.
    out += body;
}

void FormatTime(std::string& out, int32_t hundredths)
{
    // Division truncates toward zero: -6150 gives whole -61 and the text "-01:-01.-50".
    const int32_t whole = hundredths / 100;
    std::string m, s, h;
    FormatNumber(m, whole / 60, 2, 1, 0);
    FormatNumber(s, whole % 60, 2, 1, 0);
    FormatNumber(h, hundredths % 100, 2, 1, 0);
    out = m + ":" + s + "." + h;
}
