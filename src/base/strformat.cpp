/*
 * Formats printf arguments into a temporary buffer and copies the result into a string; the
 * variadic functions all go through StrFormatV.
 */
#include "base/strformat.h"

#include <cstdio>
#include <vector>

std::string StrFormatV(size_t bufSize, const char* format, va_list args)
{
    std::vector<char> buf(bufSize);
    int n = std::vsnprintf(buf.data(), bufSize, format, args);
    if (n < 0) return std::string();
    // vsnprintf returns the uncut length: 6000 in a 5120-byte buffer gives 5119.
    size_t len = static_cast<size_t>(n) < bufSize ? static_cast<size_t>(n) : bufSize - 1;
    return std::string(buf.data(), len);
}

void StrFormat(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // out changes only after formatting, so an argument may point into its old text.
    out = StrFormatV(5120, format, args);
    va_end(args);
}

void StrAppendF(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    out += StrFormatV(5120, format, args);
    va_end(args);
}

std::string StrPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = StrFormatV(5120, format, args);
    va_end(args);
    return s;
}
