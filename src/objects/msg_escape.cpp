#include "objects/msg_escape.h"

#include "base/number_text.h"
#include "graphics/dd_sjis.h"

namespace {

// Any number past the variables; a long digit run stays here instead of
// wrapping back into range.
constexpr int32_t kNoVariable = 1001;

struct cEscape {
    int32_t nNumber = 0;
    bool bCommon = false;
    bool bStage = false;
    int32_t nWidth = 0;  // 0: as many digits as the value has
    bool bPlus = false;
    bool bZero = false;
    size_t nEnd = 0;  // just past the escape, its closing "." included
};

cEscape ReadEscape(const std::string& text, size_t pos)
{
    cEscape e;
    bool format = false;
    size_t i = pos + 1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            const int32_t d = c - '0';
            if (format) e.nWidth = d;
            else e.nNumber = e.nNumber > kEscapeCommonMax ? kNoVariable : e.nNumber * 10 + d;
        } else if (c == '_') {
            format = true;
        } else if (!format && (c == 'C' || c == 'c')) {
            e.bCommon = true;
        } else if (!format && (c == 'S' || c == 's')) {
            e.bStage = true;
        } else if (format && (c == 'P' || c == 'p')) {
            e.bPlus = true;
        } else if (format && (c == 'Z' || c == 'z')) {
            e.bZero = true;
        } else {
            break;
        }
    }
    if (i < text.size() && text[i] == '.') ++i;
    e.nEnd = i;
    return e;
}

}  // namespace

void ExpandEscapes(std::string& text, const cVecChk<int32_t>* common, const cVecChk<int32_t>* stage)
{
    // The text is read once and the expansion built beside it: the runs
    // between replaced escapes are copied as they stand, so no replacement
    // moves the rest of the text.
    std::string out;
    std::string number;
    bool replaced = false;
    size_t copied = 0;  // the text before this is in out
    size_t i = 0;
    while (i < text.size()) {
        // The string's terminator stops a lead byte at the end from pairing.
        if (IsDbcsChar(text.c_str() + i)) {
            i += 2;
            continue;
        }
        if (text[i] != '#') {
            ++i;
            continue;
        }
        const cEscape e = ReadEscape(text, i);
        const cVecChk<int32_t>* vars = nullptr;
        if (e.bCommon && common && e.nNumber >= 1 && e.nNumber <= kEscapeCommonMax) vars = common;
        else if (e.bStage && stage && e.nNumber >= 1 && e.nNumber <= kEscapeStageMax) vars = stage;
        if (!vars) {
            ++i;
            continue;
        }
        FormatNumber(number, vars->At(e.nNumber), e.nWidth, e.bZero, e.bPlus);
        if (!replaced) out.reserve(text.size());
        replaced = true;
        out.append(text, copied, i - copied);
        out += number;
        i = copied = e.nEnd;
    }
    if (!replaced) return;
    out.append(text, copied, std::string::npos);
    text.swap(out);
}
