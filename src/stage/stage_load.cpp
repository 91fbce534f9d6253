#include "stage/stage_load.h"

#include <atomic>
#include <cstring>
#include <new>

#include "base/box.h"
#include "base/log.h"
#include "base/path.h"
#include "platform/msgqueue.h"
#include "platform/text.h"
#include "project/paths.h"
#include "shell/threads.h"
#include "stage/project_context.h"

namespace {

std::atomic<bool> bCancelLoad{false};
// The real file behind Stage.m_strFile; set before the loader thread starts.
std::string LoadRealPath;

}  // namespace

void CancelStageLoad() { bCancelLoad = true; }

unsigned LoadStageProc(void*)
{
    RecordFilePtr f = OpenRecordFileAt(LoadRealPath, Stage.m_strFile, Stage.FileSource());
    if (!f) return 0;
    cDefContext ctx = ProjectDefContext();
    ctx.nFileVersion = nFileVersion;
    ctx.pCancel = &bCancelLoad;
    bool ok = false;
    try {
        ok = Stage.Read(*f, ctx);
    } catch (const std::bad_alloc&) {
        // A file that describes more than memory holds reads as a failed load.
        RunLog("%s : no memory to read the file", Stage.m_strFile.c_str());
        ok = false;
    }
    if (!bCancelLoad) ok = !ReportRecordFileDamage(*f, ok, eDamaged::Refused);
    CloseRecordFile(f);
    if (ok && !bCancelLoad) Stage.m_bLoaded = 1;
    return ok ? 1 : 0;
}

int CheckStageTrailer(const std::string& path, const std::string& real)
{
    RecordFilePtr f = OpenRecordFileAt(real.empty() ? RecordRealPath(path) : real, path);
    if (!f) return 1;
    if (VersionBelow(nFileVersion, 174)) {
        CloseRecordFile(f);
        return 1;
    }
    const std::string& bytes = f->Bytes();
    uint32_t last = 0;
    // The version word and the trailer are two different words.
    bool bHasTrailer = bytes.size() >= 8;
    if (bHasTrailer) std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
    CloseRecordFile(f);
    if (bHasTrailer && last == kStageTrailer) return 1;
    ErrBoxF(SJ("ステージファイル %s が破損しています！"), path.c_str());
    return 0;
}

int LoadStageFile(const std::string& name, int32_t bLatestVersion, cStage* out, ePathScope scope)
{
    Stage.m_bLatestVersion = bLatestVersion;
    if (bLatestVersion) {
        std::string found;
        if (!FindLatestNumbered(found, name, ExtTable[EXT_STAGE])) return 0;
        Stage.m_strFile = found;
    } else {
        Stage.m_strFile = name;
    }
    // Opened as named: the relative form of a file outside the project climbs
    // out of it, which only a name the player gave may do.
    const std::string given = Stage.m_strFile;
    PathToRelativeStr(Stage.m_strFile);
    LoadRealPath = scope == ePathScope::Anywhere ? RecordRealPath(given, scope) : RecordRealPath(Stage.m_strFile);
    // A replay holds a stage but is no stage file (the free-play chooser
    // lists both): its trailer check would call it damaged.
    if (IsReplayName(Stage.m_strFile)) {
        ErrBoxF(SJ("%s はステージファイルではありません！"), PathAsShown(Stage.m_strFile).c_str());
        return 0;
    }
    if (!CheckStageTrailer(Stage.m_strFile, LoadRealPath)) return 0;

    Stage.m_bLoaded = 0;
    bCancelLoad = false;
    if (thLoadStage.Start(LoadStageProc, nullptr)) {
        // The loader is never killed: on WM_QUIT (kept for the outer loop) it
        // is told to stop and then waited for.
        // Waiting on the loader's end, not a sleep, so the stage is taken the
        // moment it is read.
        if (!plat::PumpUntil([] { return !thLoadStage.IsRunning(); }, nullptr, [] { thLoadStage.WaitEnd(1); })) {
            ErrLogLine("msg.message == WM_QUIT");
            bCancelLoad = true;
            thLoadStage.Wait();
            return 0;
        }
        thLoadStage.Wait();
    } else if (thLoadStage.StartsBarred()) {
        return 0;  // the program is closing: nothing to report
    }
    if (!Stage.m_bLoaded) {
        ErrBoxF(SJ("ステージファイル %s の読み込みに失敗しました！"), Stage.m_strFile.c_str());
        return 0;
    }
    if (!Stage.HasHero()) {
        ErrBox(SJ("主人公が配置されていないのでプレイできません！"));
        return 0;
    }
    if (out) Stage.CopySettingsTo(*out);
    return 1;
}
