// Variable escapes of message texts: any bytes (lone lead bytes, "#" at the
// end, long digit runs, "_" runs) expand without reading outside the text,
// and no escape grows by more than a sign and ten digits.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "objects/msg_escape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first 16 bytes seed the variables, so values of every size and sign occur.
    uint32_t seed[4] = {};
    const size_t head = size < sizeof seed ? size : sizeof seed;
    if (head) std::memcpy(seed, data, head);
    cVecChk<int32_t> common(1001), stage(1000);
    for (size_t i = 0; i < common.size(); ++i) common[i] = static_cast<int32_t>(seed[i % 4] * (i + 1) ^ seed[(i + 1) % 4]);
    for (size_t i = 0; i < stage.size(); ++i) stage[i] = static_cast<int32_t>(seed[(i + 2) % 4] * (i + 7) ^ seed[i % 4]);
    if (size > head) common[5] = INT32_MIN, stage[5] = INT32_MAX;

    const std::string in(reinterpret_cast<const char*>(data) + head, size - head);
    std::string text = in;
    ExpandEscapes(text, &common, &stage);
    // The shortest escape ("#C1") is three bytes and yields at most eleven.
    size_t hashes = 0;
    for (char c : in) hashes += c == '#';
    if (text.size() > in.size() + 8 * hashes) std::abort();
    ExpandEscapes(text, &common, nullptr);
    return 0;
}
