// A small project in a temp folder and a headless run of the runtime in it.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/record_file.h"
#include "platform/text.h"
#include "project/database.h"
#include "project/sysdata.h"
#include "project/world_map.h"
#include "stage/common_palette.h"
#include "stage/stage.h"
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

// data\System.dat and the ten databases with the defaults of a new project.
inline void MakeProject(const std::filesystem::path& dir)
{
    std::filesystem::create_directories(dir / "data");
    int32_t keep = nCurVersion;
    nCurVersion = 786;
    cSysData sys;
    sys.SetDefault();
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

struct RunResult {
    int code = -1;
    std::string log;     // run log, UTF-8
    std::string errLog;  // error log, UTF-8
    std::vector<std::string> errLines;
};

// Runs the runtime headless on the virtual clock in dir. env: "NAME=value ..."
// put before the command; args after our options.
inline RunResult RunRuntime(const std::filesystem::path& dir, const std::string& env, const std::string& args,
                            int frames = 5)
{
    std::string cmd = "cd '" + dir.string() + "' && env RT_TEST_ERRLOG=1 " + env + " '" RT_RUNTIME_PATH
                      "' --headless --fast --frames " + std::to_string(frames) + " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    RunResult r;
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

// Index of the first error-log line equal to text; -1 when absent.
inline int LineIndex(const RunResult& r, const std::string& text)
{
    for (size_t i = 0; i < r.errLines.size(); ++i)
        if (r.errLines[i] == text) return static_cast<int>(i);
    return -1;
}

}  // namespace test
