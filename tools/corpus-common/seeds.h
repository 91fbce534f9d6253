// What the corpus tools share: a named seed, the file a writer of a given
// version makes, a word patched into an image, and the writing of a folder of
// seeds.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/record.h"

namespace corpus {

struct Seed {
    std::string name, bytes;
};

// The file a writer of `version` makes: its version word, then what `write`
// puts with that version registered.
template <class Fn>
std::string VersionedFile(int32_t version, Fn&& write)
{
    const int32_t cur = nCurVersion;
    nCurVersion = version;
    auto f = cRecordFile::ForWriting("mem", "");
    f->WriteValue(version);
    write(*f);
    nCurVersion = cur;
    return f->Bytes();
}

// The image with the 32-bit word at `at` replaced (unchanged when it does not reach).
inline std::string Put(std::string s, size_t at, uint32_t v)
{
    if (at + 4 <= s.size()) std::memcpy(s.data() + at, &v, 4);
    return s;
}

inline bool WriteAll(const std::filesystem::path& dir, const std::vector<Seed>& seeds)
{
    std::filesystem::create_directories(dir);
    for (const Seed& s : seeds) {
        std::ofstream out(dir / s.name, std::ios::binary);
        out.write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
        if (!out) return false;
    }
    return true;
}

}  // namespace corpus
