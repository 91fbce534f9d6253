#include "shell/startup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "base/box.h"
#include "base/log.h"
#include "base/path.h"
#include "base/random.h"
#include "base/record_file.h"
#include "graphics/dd_colour.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/options.h"
#include "platform/text.h"
#include "project/option_data.h"
#include "project/paths.h"
#include "shell/boot_window_data.h"
#include "shell/ini_values.h"
#include "shell/main_wnd.h"
#include "shell/services.h"
#include "shell/shell_state.h"
#include "shell/ui/file_dlg.h"

const char* const FolderList[kFolderCount] = {
    "user_data", "user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rpl4",
    "data", "data\\database", "data\\stg4", "data\\stg4\\old_ver", "data\\work", "data\\plt4",
    "bmp", "bmp\\back", "bmp\\chara_sp", "bmp\\effect", "bmp\\picture", "bmp\\sword", "bmp\\convert",
    "bmp\\plt", "bmp\\hbt", "wave", "bgm",
};

namespace {

constexpr int32_t kFormatVersion = 786;
constexpr int32_t kTargetFps = 60;
constexpr size_t kMaxCommandLine = 260;

// What start-up brought up, so that shutdown releases exactly that, once.
struct cStartedParts {
    bool bTimer = false;
    bool bGraphics = false;
    bool bFonts = false;
    bool bDigits = false;
    bool bSound = false;
};
cStartedParts Started;
// The stage or replay named at start was refused (after its box or run-log line).
bool bStartFileRefused = false;

// Creates one folder of the list; an existing one is fine and any failure is
// left for the step that needs the folder.
void CreateFolder(const char* winPath)
{
    std::string real = plat::ResolveProjectPath(winPath);
    if (!real.empty()) ::mkdir(real.c_str(), 0755);
}

// "name.stg4_003", "name.rpl4_012": a name the stage and replay readers take.
bool IsNumberedName(const std::string& path)
{
    size_t dot = path.find_last_of('.');
    size_t sep = path.find_last_of("\\/");
    if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) return false;
    std::string ext = path.substr(dot + 1);
    if (ext.size() < 5 || ext[ext.size() - 4] != '_') return false;
    return std::all_of(ext.end() - 3, ext.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool AskDrawingMode(cShellServices& s)
{
    BootData.LoadFile(PathTable[PATH_BOOT]);
    if (!BootData.m_bDoNotAsk && s.RunBootDialog() == 0) return false;
    IniValues.Direct3D = BootData.m_nMode == 1 ? 1 : 0;
    return true;
}

bool StartGraphics(cShellServices& s, int& showCmd)
{
    if (nScreenBpp == 8) IniValues.DD_VideoStretch = 0;
    int32_t v = IniValues.VSync != 0 ? 1 : 0;
    cDDInitArgs args;
    args.bDirect3D = IniValues.Direct3D;
    args.hWnd = MainWnd.m_hWnd;
    args.nBpp = nScreenBpp;
    args.bVSync = v;
    args.bWindowed = bWindowed;
    bool ok = s.DDInit(args);
    Started.bGraphics = true;
    if (!ok && IniValues.Direct3D) {
        s.DDRelease();
        IniValues.Direct3D = 0;
        MainWnd.Show(bWindowed ? showCmd : SW_SHOWMAXIMIZED);
        args.bDirect3D = 0;
        ok = s.DDInit(args);
    }
    if (!ok) {
        ErrLog(SJ("DDInit失敗"));
        return false;
    }
    if (IniValues.Direct3D) {
        s.SetTextureFailText(
            SJ("テクスチャの作成に失敗しました！\nビデオカードの性能が十分ではないかもしれません。\n"
               "System.iniファイルで「Direct3D=0」に変更してDirect3Dを無効にすれば改善される可能性があります。"));
        s.LinkSharedSurfaces();
    }
    if (IniValues.WindowMode != 0 && WindowData.LoadFile(PathTable[PATH_WINDOW])) {
        MainWnd.MoveTo(WindowData.m_nX, WindowData.m_nY);
        if (IniValues.Direct3D && IniValues.WindowMode == 2) MainWnd.SetClientSize(WindowData.m_nW, WindowData.m_nH);
        if (WindowData.m_bMaximised) showCmd = SW_SHOWMAXIMIZED;
    }
    MainWnd.Show(IniValues.Direct3D || bWindowed ? showCmd : SW_SHOWMAXIMIZED);
    s.SysReportDisplay(1);
    ErrLog(SJ("DDInit成功"));
    return true;
}

bool SetPaletteAndTransmit(cShellServices& s)
{
    if (s.HasPaletteToKeep()) {
        if (!s.DDLoadPaletteFromFile()) {
            ErrLog(SJ("DDLoadPaletteFromFile失敗"));
            return false;
        }
        uint8_t rgb[3] = {};
        bool bExplicit = s.SysTransmitColour(rgb);
        if (!bExplicit || nScreenBpp == 16) {
            if (!s.DDSetTransmitFromFile()) {
                ErrLog(SJ("DDSetTransmit失敗"));
                return false;
            }
            if (bExplicit) s.SetBackendTransmitBytes(rgb[0], rgb[1], rgb[2]);
        } else {
            s.DDSetTransmit(rgb[0], rgb[1], rgb[2]);
        }
    }
    ErrLog("1");
    if (s.IsDirectDraw()) {
        if (bWindowed) bDDNoFlip = 1;
        else bDDNoFlip = IniValues.VSync != 0 && s.MonitorFrequency() >= kTargetFps ? 0 : 1;
    }
    return true;
}

namespace {
// Whether the music list names a MIDI piece.
bool NamesMidiMusic(cShellServices& s)
{
    if (!s.BgmRecordCount || !s.BgmFileName) return false;
    for (int32_t n = 0; n < s.BgmRecordCount(); ++n) {
        const std::string name = s.BgmFileName(n);
        const size_t dot = name.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
        if (ext == "mid" || ext == "MID") return true;
    }
    return false;
}
}  // namespace

bool StartSound(cShellServices& s)
{
    Started.bSound = true;
    if (OptionData.m_bBgm) s.BgmInit();  // music is optional: start-up goes on without it
    s.BuildSoundSlots(SoundSlotCount(s.SoundRecordCount()));
    if (!s.DS_Init(MainWnd.m_hWnd, 22050, 8, 1)) {
        // A machine without an audio device still plays, silently.
        RunLogErr("%s", SJ("DS_Init失敗！ (no audio device: sound effects are silent)"));
        if (!s.DS_InitSilent()) {
            ErrLog(SJ("DS_Init失敗！"));
            return false;
        }
    }
    ErrLog("DSCreate");
    s.DSCreate(SeVolumeOfStep(OptionData.m_nSeVolume));
    if (OptionData.m_bBgm && s.BgmPrepareMidi && NamesMidiMusic(s)) s.BgmPrepareMidi();
    return true;
}

bool LoadMapAndPalette(cShellServices& s)
{
    const char* map = PathTable[PATH_WORLD_MAP];
    if (!s.LoadWorldMap(map)) {
        RunLogErrBox(SJ("%s のロードに失敗！"), map);
        return false;
    }
    const char* palette = PathTable[PATH_COMMON_PALETTE];
    if (!s.LoadCommonPalette(palette)) {
        RunLogErrBox(SJ("%s のロードに失敗！"), palette);
        return false;
    }
    ErrLog("4");
    return true;
}

bool OpenStartFileBody(cShellServices& s)
{
    std::string& file = IniValues.FreeStage;
    // --replay names the file as the start file would, and a refused one ends the run.
    const std::string& replay = plat::RunOptions().replayFile;
    if (!replay.empty()) {
        file = replay;
        std::replace(file.begin(), file.end(), '/', '\\');
        bFreeStage = 1;
        return s.StartReplay(file);
    }
    if (file.empty()) return true;
    // Typed in Linux form it is the same stage, with the same stage key, as in
    // Windows form; '/' is never the trail byte of a Shift-JIS character.
    std::replace(file.begin(), file.end(), '/', '\\');
    // A replay is opened as named: its numbered stage form would be another file.
    std::string latest = IsReplayName(file) ? file : s.FindLatestNumbered(file, ExtTable[EXT_STAGE]);
    bool bNumbered = latest != file || IsNumberedName(file);
    file = latest;
    // A file with no numbered form is no stage or replay: the title screen
    // opens, as for a missing file, instead of the program ending.
    if (!bNumbered || !plat::IsFile(plat::ResolvePath(file))) {
        RunLogErr(SJ("「%s」の読み込みに失敗しました！"), file.c_str());
        file.clear();
        return true;
    }
    bFreeStage = 1;
    if (IsReplayName(file)) return s.StartReplay(file);
    if (!s.StartFromFile(file, 1)) return false;
    s.EnterFreePlay();
    return true;
}

bool OpenStartFile(cShellServices& s)
{
    bStartFileRefused = !OpenStartFileBody(s);
    return !bStartFileRefused;
}

}  // namespace

bool StartFileRefused() { return bStartFileRefused; }

int32_t SoundSlotCount(int32_t nSoundRecords)
{
    // Record 0 of the Sound database stands for none; an empty database still
    // needs the 17 system sounds.
    return 16 + std::max(nSoundRecords, 1);
}

bool AppStartup(const std::string& commandLine, int showCmd)
{
    cShellServices& s = ShellServices();
    bStartFileRefused = false;

    timeBeginPeriod(1);
    Started.bTimer = true;
    SRand(timeGetTime());

    nCurVersion = kFormatVersion;
    bStripCR = 1;
    nFileVersionFlag = 0;

    s.BuildCmdParamTable();
    if (!s.CreateDefaultData(MainWnd.m_hWnd)) {
        RunLogErrBox("%s", SJ("「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。"));
        return false;
    }
    for (const char* folder : FolderList) CreateFolder(folder);

    if (!s.LoadDatabases()) {
        RunLogErrBox("%s", SJ("データベースの読み込みに失敗…"));
        return false;
    }
    s.BuildDatabaseTables();

    if (!s.LoadSystemData(PathTable[PATH_SYSTEM])) return false;  // "%s の読み込みに失敗…" shown

    s.SetIniDefaults();
    if (!s.ReadSystemIni("System.ini")) {
        RunLogErrBox("%s", SJ("System.ini の読み込みに失敗しました！"));
        s.SetIniDefaults();
    }
    if (IniValues.Direct3D >= 2 && !AskDrawingMode(s)) return false;

    if (!commandLine.empty() && commandLine.size() < kMaxCommandLine) IniValues.FreeStage = commandLine;

    s.InitSceneSettings();
    s.InitInputRepeat();
    if (!s.SelectScreenMode()) return false;

    MainWnd.Attach();
    MainWnd.SetTitle(s.GameTitle());

    if (!StartGraphics(s, showCmd)) return false;
    SetFileDlgPaletteHook(&DDFileDlgPalette);
    if (!SetPaletteAndTransmit(s)) return false;

    if (!s.DDLoadPicture1()) return false;
    Started.bFonts = true;
    if (!s.CreateFonts()) return false;
    Started.bDigits = true;
    if (!s.CreateDigitSurfaces()) return false;
    ErrLog("3");

    s.InitJoystickMasks();
    if (!s.ReadKeyConfig(PathTable[PATH_KEY_CONFIG])) s.DefaultKeyConfig();
    OptionData.LoadFile(PathTable[PATH_OPTION]);
    if (nScreenBpp == 8 && !s.LoadHbtPalette(OptionData.m_nColorSet)) return false;

    if (!StartSound(s)) return false;
    if (!LoadMapAndPalette(s)) return false;
    return OpenStartFile(s);
}

void AppShutdown()
{
    cShellServices& s = ShellServices();
    if (s.RendererExists()) s.LogFontCacheCounters();
    if (Started.bTimer) timeEndPeriod(1);
    if (Started.bSound) {
        s.DS_Release();
        s.BgmRelease();
    }
    s.DestroyAllScenes();
    if (Started.bFonts) s.ReleaseFonts();
    if (Started.bDigits) s.ReleaseDigitSurfaces();
    if (Started.bGraphics) s.DDRelease();
    s.UnHook();
    Started = cStartedParts{};
}
