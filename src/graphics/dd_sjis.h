// Shift-JIS text as every text routine walks it: a lead byte followed by a
// valid trail byte is one full-width character.
#pragma once
#include <cstdint>

#include "graphics/dd_types.h"

// True when p starts a two-byte character (a lead byte and a trail byte).
bool IsDbcsChar(const char* p);
// Characters of a text; a two-byte character counts 1, line feeds none.
int32_t CountChars(const char* text);
// Bytes up to the first line feed or the end.
int32_t LineLen(const char* text);
// The extent of a text in a fixed pitch: the widest line's character count x
// pitch, and lines x line height (an empty text has one line).
SIZE MeasureFixedPitch(const char* text, int32_t pitch, int32_t lineHeight);
