/*
 * Converts text between code page 932 and UTF-8 through iconv. Pure ASCII is returned as it is;
 * other text goes through one shared converter per direction, made on first use and locked for the
 * length of a run. Input that cannot be converted is skipped a character at a time, so the rest of
 * the text still comes through.
 */
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace {

// iconv descriptors are not thread-safe; one mutex per direction is plenty here.
struct Converter {
    iconv_t cd;
    bool fromUtf8;
    std::mutex mutex;
    Converter(const char* to, const char* from, bool fromUtf8_) : cd(iconv_open(to, from)), fromUtf8(fromUtf8_) {}
    ~Converter()
    {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }

    std::string Run(std::string_view in, bool* ok)
    {
        std::string out;
        if (ok) *ok = true;
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            out.assign(in);
            return out;
        }
        std::lock_guard lock(mutex);
        // Puts the shared descriptor back in its initial state, so nothing from an earlier run
        // carries over.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buf[1024];
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, dst - buf);
            if (r == static_cast<size_t>(-1)) {
                // The buffer is full, not the input bad: the output is already appended and src
                // has moved on, so the next round continues from there.
                if (errno == E2BIG) continue;
                // Invalid or incomplete input: skip one character.
                if (ok) *ok = false;
                if (!ok) out.push_back('?');
                unsigned char c = static_cast<unsigned char>(*src);
                size_t skip = 1;
                // The lead byte gives the length, so one bad character yields one '?': 0xE2 skips
                // 3 bytes.
                if (fromUtf8 && c >= 0xC0) skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
                if (!fromUtf8 && plat::IsSjisLead(c)) skip = 2;
                // A character cut off at the end of the input would otherwise make srcLeft wrap
                // below 0.
                if (skip > srcLeft) skip = srcLeft;
                src += skip;
                srcLeft -= skip;
            }
        }
        return out;
    }
};

Converter& ToUtf8()
{
    static Converter c("UTF-8", "CP932", false);
    return c;
}

Converter& ToSjis()
{
    static Converter c("CP932", "UTF-8", true);
    return c;
}

}  // namespace

namespace plat {

std::string SjisToUtf8(std::string_view sjis)
{
    // Plain ASCII needs no conversion (and is the common case for paths).
    bool ascii = true;
    for (unsigned char c : sjis)
        if (c >= 0x80) { ascii = false; break; }
    if (ascii) return std::string(sjis);
    return ToUtf8().Run(sjis, nullptr);
}

std::string Utf8ToSjis(std::string_view utf8, bool* ok)
{
    bool ascii = true;
    for (unsigned char c : utf8)
        if (c >= 0x80) { ascii = false; break; }
    if (ascii) {
        if (ok) *ok = true;
        return std::string(utf8);
    }
    return ToSjis().Run(utf8, ok);
}

}  // namespace plat
