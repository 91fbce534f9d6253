// Text encodings. Inside the runtime every text is Shift-JIS (code page 932)
// bytes; conversion to UTF-8 happens only at the edges (file names, window
// title, the font rasteriser, text input).
#pragma once
#include <string>
#include <string_view>

namespace plat {

// Invalid input bytes become '?'; the conversion never fails.
std::string SjisToUtf8(std::string_view sjis);
// Characters Shift-JIS cannot hold become '?', unless ok is given: then it is
// set to false and the result holds what converted.
std::string Utf8ToSjis(std::string_view utf8, bool* ok = nullptr);

// True when byte b starts a double-byte Shift-JIS character.
constexpr bool IsSjisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace plat

// The system's Japanese texts are written in UTF-8 in the source and used as
// Shift-JIS at run time: SJ("エラー") gives the Shift-JIS bytes (converted once).
#define SJ(utf8)                                                           \
    ([]() -> const char* {                                                 \
        static const std::string sjisText = ::plat::Utf8ToSjis(utf8);      \
        return sjisText.c_str();                                           \
    }())
