// Variable escapes of message texts: "#C12" is common variable C12, "#S3_5Z."
// stage variable S3 in five digits with leading zeros. A text comes from a
// stage file, so the scan never reads outside it and each escape yields at
// most a sign and ten digits.
#pragma once
#include <cstdint>
#include <string>

#include "base/checked.h"

// The numbers an escape can name: C1..C1000 and S1..S999 (S1000 does not exist).
inline constexpr int32_t kEscapeCommonMax = 1000;
inline constexpr int32_t kEscapeStageMax = 999;

// Replaces every escape whose variable exists; the others stay as written.
// Either vector may be null (no stage running): its escapes stay.
void ExpandEscapes(std::string& text, const cVecChk<int32_t>* common, const cVecChk<int32_t>* stage);
