// Byte-string helpers of the expression evaluator and the texts it reads.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Bytes up to the first NUL (or the whole view).
int32_t StrCLength(std::string_view s);
// len bytes from start. A negative start shortens the length by as much; a
// length past the end runs to the end; a start beyond the end or a length of
// 0 or less gives an empty text.
std::string StrMid(std::string_view s, int32_t start, int32_t len);
// The number at the start of s as atoi reads it (white space, one sign,
// digits), saturated at the int32 limits instead of overflowing.
int32_t AtoiSat(std::string_view s);
