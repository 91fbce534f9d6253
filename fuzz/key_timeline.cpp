// The --input key timeline: any text parses without throwing, bad lines are
// named, and the timeline plays out.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> errors;
    plat::KeysParseTimeline(std::string(reinterpret_cast<const char*>(data), size), &errors);
    plat::KeysAdvanceTo(UINT64_MAX);
    plat::KeysClearTimeline();
    plat::KeysReleaseAll();
    return 0;
}
