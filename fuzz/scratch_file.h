// For readers that take a project path rather than bytes: the input goes to a
// file in a scratch folder of its own, which is the current directory only
// while the reader runs (libFuzzer's own folders may be given relative to the
// start) and is removed afterwards (libFuzzer ends without exit handlers).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class cScratchFile {
public:
    cScratchFile(const uint8_t* data, size_t size, const char* name) : m_Back(std::filesystem::current_path())
    {
        std::string t = (std::filesystem::temp_directory_path() / "fuzz-scratch-XXXXXX").string();
        if (!mkdtemp(t.data())) std::abort();
        m_Dir = t;
        std::ofstream out(m_Dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        if (!out) std::abort();
        std::filesystem::current_path(m_Dir);
    }
    ~cScratchFile()
    {
        std::filesystem::current_path(m_Back);
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    cScratchFile(const cScratchFile&) = delete;
    cScratchFile& operator=(const cScratchFile&) = delete;

private:
    std::filesystem::path m_Back, m_Dir;
};
