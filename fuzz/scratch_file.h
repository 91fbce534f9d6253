// For readers that take a project path rather than bytes: the input goes to a
// file in a scratch folder, which is the current directory only while the
// reader runs (libFuzzer's own folders may be given relative to the start).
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
        const std::filesystem::path& dir = Folder();
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        if (!out) std::abort();
        std::filesystem::current_path(dir);
    }
    ~cScratchFile() { std::filesystem::current_path(m_Back); }
    cScratchFile(const cScratchFile&) = delete;
    cScratchFile& operator=(const cScratchFile&) = delete;

private:
    static const std::filesystem::path& Folder()
    {
        static const std::filesystem::path dir = [] {
            std::string t = (std::filesystem::temp_directory_path() / "fuzz-scratch-XXXXXX").string();
            if (!mkdtemp(t.data())) std::abort();
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(Folder(), ec);
            });
            return std::filesystem::path(t);
        }();
        return dir;
    }
    std::filesystem::path m_Back;
};
