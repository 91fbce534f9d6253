/*
 * Saves and loads replay files for the play and starts their playback. A requesting thread clears
 * bFileDlgDone, sends the main window a message and waits for the flag, while the name proposal
 * and the dialog are separate steps. Loading and saving work on the global stage, records and
 * progress, and show a box on failure. StartReplayFromFile loads first and then sets the scene
 * manager to playback, which the other functions recognise by the title item.
 */
#include "play/replay_requests.h"

#include <cstring>
#include <filesystem>

#include "base/box.h"
#include "base/log.h"
#include "base/path.h"
#include "base/strformat.h"
#include "globals.h"
#include "graphics/dd_scene.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/savefile.h"
#include "platform/keys.h"
#include "platform/msgqueue.h"
#include "platform/text.h"
#include "play/replay_input.h"
#include "play/scene_game.h"
#include "screens/start_from_file.h"
#include "shell/ini_values.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "shell/ui/file_dlg.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kSeConfirm = 1;
constexpr int32_t kSeRefused = 3;
constexpr int32_t kRefusalCalls = 60;
// The closing backslash is relied on: file names are appended directly, and ReplayFolderReady cuts
// it off for its messages.
constexpr const char* kReplayFolder = "user_data\\rpl4\\";

// One for the program: a held key with nothing to save sounds once a second.
int32_t nRefusalCt = 0;

// The format version is part of the extension: version 786 gives rpl4_786.
std::string ReplayExt() { return StrPrintf("rpl4_%d", kReplayVersion); }

// The requesting thread blocks until the user-interface thread has answered;
// a window that is gone, or a stop asked of this thread, never answers.
void WaitFileDlg()
{
    while (!bFileDlgDone && IsWindow(hWndMain) && !plat::StopRequested()) SleepPoll(1);
}

}  // namespace

// The next refused key then sounds at once, whatever was left of the count.
void ResetReplayHotkeys() { nRefusalCt = 0; }

int32_t ReplayHotkeys()
{
    if (SceneManager.m_nTitleItem == kTitleItemReplay || !SysData.m_bReplay) return 0;
    if (nRefusalCt > 0) --nRefusalCt;
    WPARAM slot;
    // F1 wins when both keys are held. The slot travels as the message's WPARAM: 0 for the running
    // play, 1 for the one before.
    if (plat::KeyHeld(VK_F1)) slot = 0;
    else if (plat::KeyHeld(VK_F2)) slot = 1;
    else return 0;
    const cReplayInput& rec = slot == 0 ? ReplayRec : ReplayRecPrev;
    if (rec.Empty()) {
        // With the key held, the first call sounds and sets 60; the next 59 calls count down to 1
        // in silence, and the one after reaches 0 and sounds again.
        if (nRefusalCt <= 0) {
            RequestSe(kSeRefused);
            nRefusalCt = kRefusalCalls;
        }
        return 0;
    }
    RequestSe(kSeConfirm);
    // Cleared before the message goes out: a flag left from an earlier dialog would end the wait
    // at once, and clearing it later could wipe out the answer.
    bFileDlgDone = 0;
    SendMessageA(hWndMain, WM_USER_SAVE_REPLAY, slot, 0);
    WaitFileDlg();
    // The caller leaves the frame on 1, before its input is recorded or its time counted, whether
    // or not a file was saved.
    return 1;
}

std::string ProposeReplayFileName(const std::string& stagePath)
{
    if (stagePath.empty()) return {};
    std::string name = stagePath;
    StripDir(name);
    std::string p = kReplayFolder + name;
    if (SaveData.m_bSetVar != 0) {
        const size_t dot = p.rfind('.');
        // A name without a dot gets no stage suffix.
        if (dot != std::string::npos && dot >= std::string(kReplayFolder).size()) {
            std::string head = p.substr(0, dot + 1);
            AppendStageSuffix(head, SaveData.m_bSetVar, SaveData.m_nSetVarNo, SaveData.m_nSetVarValue);
            p = head + p.substr(dot + 1);
        }
    }
    ChangeExt(p, p, ReplayExt().c_str());
    std::string candidate;
    // j runs fastest: the pairs tried are 0,0 to 0,8, then 1,0 and so on, and the first name with
    // no file is taken.
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            AddNumberSuffix(candidate, p, i, j);
            if (!plat::IsFile(RecordRealPath(candidate))) {
                StripDir(candidate);
                return candidate;
            }
        }
    }
    // All 81 exist: the last one is proposed again.
    StripDir(candidate);
    return candidate;
}

namespace {

// The save dialog opens in the replay folder; where none can be, no dialog
// opens (it would fall back to another folder, where no list shows the
// replay), and the box says why.
bool ReplayFolderReady()
{
    const std::string real = plat::ResolveProjectPath(kReplayFolder);
    if (plat::IsDirectory(real)) return true;
    const std::string shown = std::string(kReplayFolder, std::strlen(kReplayFolder) - 1);
    std::error_code ec;
    if (plat::PathExists(real)) {
        RunLogErrBox(SJ("%s がフォルダではないため、リプレイファイルを保存できません！"), shown.c_str());
        return false;
    }
    // create_directory also returns false when the folder already exists, so the second test
    // accepts one made in the meantime. It makes one level only; a missing parent ends in the
    // error box.
    if (std::filesystem::create_directory(real, ec) || plat::IsDirectory(real)) return true;
    RunLog("%s : %s", shown.c_str(), ec.message().c_str());
    RunLogErrBox(SJ("%s フォルダを作成できないため、リプレイファイルを保存できません！"), shown.c_str());
    return false;
}

}  // namespace

int32_t AskReplayFileName(std::string& out, const std::string& stagePath)
{
    if (!ReplayFolderReady()) return 0;
    const std::string ext = ReplayExt();
    // out is overwritten with the proposal even if the dialog is then cancelled.
    out = ProposeReplayFileName(stagePath);
    const bool english = IniValues.English != 0;
    SetFileDlgEnglish(english);
    DDSetDialogMode(1);
    const int chosen = SaveFileDlg(hWndMain, &out, kReplayFolder,
                                   english ? "Save replay file" : SJ("リプレイファイルの保存"),
                                   StrPrintf("ReplayFile ( *.%s )", ext.c_str()), StrPrintf("*.%s", ext.c_str()), ext,
                                   true);
    DDSetDialogMode(0);
    return chosen ? 1 : 0;
}

int32_t RequestLoadReplay()
{
    bFileDlgDone = 0;
    SendMessageA(hWndMain, WM_USER_OPEN_REPLAY, 0, 0);
    WaitFileDlg();
    return nFileDlgResult != 0 ? 1 : 0;
}

bool LoadReplayFile(const std::string& path)
{
    if (ReplayRec.LoadFile(path, Stage, StageLoaded, SaveData)) return true;
    RunLogErrBox(SJ("リプレイファイル %s の読み込みに失敗しました！"), PathAsShown(path).c_str());
    return false;
}

bool SaveReplayFile(int32_t bPrevious, const std::string& path)
{
    cReplayInput& rec = bPrevious ? ReplayRecPrev : ReplayRec;
    // The progress written is the one from the start of the run, since playback begins there and
    // SaveData may have moved on during play.
    if (rec.SaveFile(path, Stage, StageLoaded, bPrevious ? SaveDataPrev : SaveDataAtStart)) return true;
    // An optional feature: the play goes on.
    RunLogErrBox(SJ("リプレイファイル %s の保存に失敗しました！"), PathAsShown(path).c_str());
    return false;
}

int32_t ReloadReplayForStart()
{
    // The path is a reference into Stage itself, so LoadFile has to finish with it before it
    // replaces the stage.
    if (LoadReplayFile(Stage.m_strFile)) return 1;
    PostMessageA(hWndMain, WM_CLOSE, 0, 0);
    return 0;
}

std::optional<int32_t> PlaybackReplayVersion()
{
    if (SceneManager.m_nTitleItem != kTitleItemReplay) return std::nullopt;
    return ReplayRec.m_nFileVersion;
}

bool StartReplayFromFile(const std::string& path)
{
    // Replays older than version 173 carry no progress and keep what SaveData holds, so they start
    // from a reset record. The reset stands even if the load fails.
    SaveData.Reset();
    if (!LoadReplayFile(path)) return false;
    // Set after the load, which replaces the whole Stage; ReloadReplayForStart reads the path from
    // here.
    Stage.m_strFile = path;
    RunLog("Replay : %s (%s)", path.c_str(), Stage.m_strName.c_str());
    bStageFromList = 0;
    SceneManager.m_nPlayMode = kPlayReplay;
    SceneManager.m_bRankingOn = SysData.m_vRankModes.At(kPlayReplay).m_bRanking;
    SceneManager.m_nTitleItem = kTitleItemReplay;
    SceneManager.m_nSceneCur = kSceneGame;
    SceneManager.m_nScenePrev = 0;
    return true;
}
