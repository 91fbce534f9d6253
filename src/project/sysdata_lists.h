// List forms of System.dat that the record framework does not have: text lists
// (which keep their carriage returns) and the fixed-length insert of the upgrades.
#pragma once
#include <cstdint>
#include <string>

#include "base/checked.h"
#include "base/record_file.h"

// int32 count, then per text int32 L and L bytes (text and zero byte; L = 1 is
// the empty text). The list becomes count texts; a count or length the file
// cannot hold ends the file, and a list whose count is missing stays as it was.
bool ReadTextList(cRecordFile& f, cVecChk<std::string>& list);
void WriteTextList(cRecordFile& f, const cVecChk<std::string>& list);

// Resizes the list to length, then puts x at k, moving k .. length - 2 up by one
// and dropping the last element, so the length stays.
template <class T>
void InsertKeepLength(cVecChk<T>& list, int32_t length, int32_t k, const T& x)
{
    list.resize(static_cast<size_t>(length));
    for (int32_t i = length - 1; i > k; --i) list.At(i) = list.At(i - 1);
    list.At(k) = x;
}
