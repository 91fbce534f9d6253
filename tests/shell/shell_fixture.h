// A small project in a temp folder and a headless run of the runtime in it.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/record_file.h"
#include "platform/bmp.h"
#include "platform/text.h"
#include "project/database.h"
#include "project/sysdata.h"
#include "project/world_map.h"
#include "stage/common_palette.h"
#include "stage/stage.h"
#include "sys_pictures.h"
#include "../support/test_support.h"

namespace test {

template <class T>
void WriteDatabaseList(const std::filesystem::path& dir, const char* winPath, cVecChk<T>& list)
{
    auto f = cRecordFile::ForWriting("mem", "");
    f->WriteValue(int32_t{786});
    WriteRecordVector(*f, list);
    std::string rel = winPath;
    for (char& c : rel)
        if (c == '\\') c = '/';
    WriteFile(dir / rel, f->Bytes());
}

// The files of the graphics start-up: the two fixed pictures it loads (the
// palette picture, whose top-left pixel gives the transparent colour, and
// picture 1) and the blend table of the 8-bit modes.
inline void WriteFixedStartPictures(const std::filesystem::path& dir)
{
    std::vector<uint32_t> pal(256);
    for (uint32_t i = 0; i < 256; ++i) pal[i] = (i << 16) | ((255 - i) << 8) | (i * 7 & 255);
    std::vector<uint32_t> idx(32 * 32);
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint32_t>(i % 256);
    std::filesystem::create_directories(dir / "bmp" / "plt");
    plat::SaveBmp((dir / "bmp" / "plt" / "Palette.bmp").string(), 32, 32, idx.data(), pal.data());
    plat::SaveBmp((dir / "bmp" / "Debug.bmp").string(), 32, 32, idx.data(), pal.data());
    std::filesystem::create_directories(dir / "bmp" / "hbt");
    std::ofstream((dir / "bmp" / "hbt" / "hbt00.dat").string(), std::ios::binary) << std::string(65536, '\0');
}

// A small picture for every required fixed picture with a file, so that a
// stage played from the command line enters its game-play scene.
inline void WriteFixedGamePictures(const std::filesystem::path& dir)
{
    std::vector<uint32_t> pal(256);
    for (uint32_t i = 0; i < 256; ++i) pal[i] = (i << 16) | (i << 8) | i;
    std::vector<uint32_t> idx(32 * 32, 1);
    for (int32_t i = 2; i < kSysPictureCount; ++i) {
        const cSysPictureRow& row = SysPictureRows()[i];
        if (row.bOptional || std::string(row.szFile) == "E") continue;
        std::string rel = row.szFile;
        for (char& c : rel)
            if (c == '\\') c = '/';
        const std::filesystem::path path = dir / rel;
        if (std::filesystem::exists(path)) continue;
        std::filesystem::create_directories(path.parent_path());
        plat::SaveBmp(path.string(), 32, 32, idx.data(), pal.data());
    }
}

// data\System.dat, the ten databases, the common palette and the world map
// with the defaults of a new project, and the graphics start-up's files;
// titleSjis names the game when given.
inline void MakeProject(const std::filesystem::path& dir, const std::string& titleSjis = "")
{
    std::filesystem::create_directories(dir / "data");
    int32_t keep = nCurVersion;
    nCurVersion = 786;
    cSysData sys;
    sys.SetDefault();
    if (!titleSjis.empty()) sys.m_strTitle = titleSjis;
    sys.SaveFile((dir / "data" / "System.dat").string());
    auto db = std::make_unique<cDatabase>();
    db->SetDefault();
    const char* const* p = DatabaseFilePaths;
    WriteDatabaseList(dir, p[0], db->m_vecAnimeSet);
    WriteDatabaseList(dir, p[1], db->m_vecAnime);
    WriteDatabaseList(dir, p[2], db->m_vecBmpCharaExc);
    WriteDatabaseList(dir, p[3], db->m_vecSwordType);
    WriteDatabaseList(dir, p[4], db->m_vecEffect);
    WriteDatabaseList(dir, p[5], db->m_vecCharaEffect);
    WriteDatabaseList(dir, p[6], db->m_vecScrEffect);
    WriteDatabaseList(dir, p[7], db->m_vecPicture);
    WriteDatabaseList(dir, p[8], db->m_vecSound);
    WriteDatabaseList(dir, p[9], db->m_vecBgm);
    cCommonPalette palette;
    palette.SaveFile((dir / "data" / "CommonPalette.cplt4").string());
    cWorldMapData map;
    map.SaveFile((dir / "data" / "WorldMap.dat").string());
    nCurVersion = keep;
    WriteFixedStartPictures(dir);
    // The title screen opens on them.
    WriteFixedGamePictures(dir);
}

// A stage with a hero on a small map, as the stage loader takes it.
inline void WriteHeroStage(const std::filesystem::path& file, const char* name)
{
    int32_t keep = nCurVersion;
    nCurVersion = 786;
    cStage s;
    s.m_strName = name;
    s.m_nWidth = 20;
    s.m_nHeight = 15;
    cCharaDef hero;
    hero.m_nChip = 1;
    hero.m_nOperator = kOperatorPlayer;
    hero.m_nX = 2;
    hero.m_nY = 10;
    s.m_vecCharaPlace.push_back(hero);
    std::filesystem::create_directories(file.parent_path());
    s.SaveFile(file.string());
    nCurVersion = keep;
}

// The start of a child's command line: a clean environment, so that nothing a
// test of this process set (a video driver, a fault switch) reaches the child.
// Only what the tools need and the sanitizers' options pass.
inline std::string CleanEnv()
{
    std::string s = "env -i";
    for (const char* name : {"PATH", "HOME", "TMPDIR", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        const char* v = std::getenv(name);
        if (!v) continue;
        s += std::string(" ") + name + "='";
        for (const char* c = v; *c; ++c) s += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
        s += "'";
    }
    return s;
}

// A prefix for RunRuntime's env that makes the runtime obey file permissions
// (root reads a file of mode 000 and writes into a folder of mode 555
// otherwise): empty when not root; nullopt when root and no tool can drop it.
inline std::optional<std::string> WithoutPermissionOverride()
{
    if (::geteuid() != 0) return std::string();
    if (std::system("setpriv --help >/dev/null 2>&1") != 0) return std::nullopt;
    return std::string("setpriv --inh-caps=-dac_override,-dac_read_search "
                       "--bounding-set=-dac_override,-dac_read_search");
}

struct RunResult {
    int code = -1;
    std::string log;     // run log, UTF-8
    std::string errLog;  // error log, UTF-8
    std::vector<std::string> errLines;
    std::string stderrText;  // what the process wrote to its standard error
};

// Runs the runtime headless on the virtual clock in dir. env: "NAME=value ..."
// put before the command; args after our options.
inline RunResult RunRuntime(const std::filesystem::path& dir, const std::string& env, const std::string& args,
                            int frames = 5)
{
    // Beside the folder, so that the project holds only what the runtime wrote.
    const std::filesystem::path stderrFile = dir.string() + ".stderr";
    std::string cmd = "cd '" + dir.string() + "' && " + CleanEnv() + " RT_TEST_ERRLOG=1 " + env + " '" RT_RUNTIME_PATH
                      "' --headless --fast --frames " + std::to_string(frames) + " " + args + " >/dev/null 2>'" +
                      stderrFile.string() + "'";
    int status = std::system(cmd.c_str());
    RunResult r;
    r.stderrText = ReadFile(stderrFile);
    std::error_code ec;
    std::filesystem::remove(stderrFile, ec);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = plat::SjisToUtf8(ReadFile(dir / "Report_Game.txt"));
    r.errLog = plat::SjisToUtf8(ReadFile(dir / "EC_Game.txt"));
    size_t pos = 0;
    while (pos < r.errLog.size()) {
        size_t end = r.errLog.find("\r\n", pos);
        if (end == std::string::npos) end = r.errLog.size();
        r.errLines.push_back(r.errLog.substr(pos, end - pos));
        pos = end + 2;
    }
    return r;
}

// stage played headless with the key timeline keys from a fresh user_data\:
// an F1 replay is saved as run.rpl4_786, a ranking name is ABC, and the state
// log goes to state.log.
inline RunResult RunStageWithKeys(const std::filesystem::path& dir, const std::string& stage, const std::string& keys,
                                  int frames)
{
    std::filesystem::remove_all(dir / "user_data");
    WriteFile(dir / "keys.txt", keys);
    return RunRuntime(dir, "timeout 60",
                      "--answer 'リプレイファイルの保存=run.rpl4_786' --answer 登録名=ABC --input keys.txt "
                      "--state-log state.log " + stage,
                      frames);
}

// Index of the first error-log line equal to text; -1 when absent.
inline int LineIndex(const RunResult& r, const std::string& text, size_t from = 0)
{
    for (size_t i = from; i < r.errLines.size(); ++i)
        if (r.errLines[i] == text) return static_cast<int>(i);
    return -1;
}

}  // namespace test
