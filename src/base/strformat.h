// printf-style formatting into strings through the program's 5120-byte buffer.
#pragma once
#include <cstdarg>
#include <string>

#define RT_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))

// Results longer than 5119 bytes are cut there (no caller passes such texts).
void StrFormat(std::string& out, const char* format, ...) RT_PRINTF(2, 3);
void StrAppendF(std::string& out, const char* format, ...) RT_PRINTF(2, 3);
// Formats into a buffer of bufSize bytes (the result is cut at bufSize - 1).
std::string StrFormatV(size_t bufSize, const char* format, va_list args);
std::string StrPrintf(const char* format, ...) RT_PRINTF(1, 2);
