#include "shell/services.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/box.h"
#include "base/log.h"
#include "base/path.h"
#include "graphics/dd.h"
#include "platform/fs.h"
#include "platform/options.h"
#include "platform/text.h"
#include "project/database.h"
#include "project/default_data.h"
#include "project/sysdata.h"
#include "shell/boot_window_data.h"
#include "shell/ini_values.h"
#include "shell/shell_state.h"

namespace {

// Stand-ins name themselves in the error log, so a run with the log switched
// on shows the order in which the shell called its services.
void Trace(const char* name) { ErrLogF("[%s]", name); }

// Positions 0 to 7 take the table's default numbers, 8 its default text;
// English is always 0 at first.
void StandInIniDefaults()
{
    Trace("SetIniDefaults");
    auto& keys = SysData.m_vIniSettings;
    int32_t* numbers[] = {&IniValues.Direct3D,      &IniValues.WindowMode,   &IniValues.Bpp,
                          &IniValues.VSync,         &IniValues.D3D_FontCache, &IniValues.DD_FontCache,
                          &IniValues.DD_VideoStretch, &IniValues.ShowFps};
    for (int32_t i = 0; i < 8; ++i) *numbers[i] = keys.At(i).m_nDefault;
    const std::string& text = keys.At(8).m_strDefault;
    IniValues.FreeStage = text.size() < 260 ? text : std::string();
    IniValues.English = 0;
}

// Reads "Key=Value" entries of the default key names; a file must end with an
// "Exit" line or a NUL byte to count as read.
int StandInReadSystemIni(const char* path)
{
    Trace("ReadSystemIni");
    std::ifstream in(plat::ResolveProjectPath(path), std::ios::binary);
    if (!in) return 0;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(std::string("\n\0", 2), pos);
        if (end == std::string::npos) return 0;
        bool nul = text[end] == '\0';
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "Exit" || nul) return 1;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        int32_t* numbers[] = {&IniValues.Direct3D,      &IniValues.WindowMode,   &IniValues.Bpp,
                              &IniValues.VSync,         &IniValues.D3D_FontCache, &IniValues.DD_FontCache,
                              &IniValues.DD_VideoStretch, &IniValues.ShowFps,     nullptr,
                              &IniValues.English};
        auto& keys = SysData.m_vIniSettings;
        for (int32_t i = 0; i < keys.Count() && i < 10; ++i) {
            if (keys.At(i).m_strKey != key) continue;
            if (numbers[i]) *numbers[i] = std::atoi(value.c_str());
            else if (value.size() >= 2 && value.size() < 260) IniValues.FreeStage = value;
            break;
        }
    }
    return 0;
}

// The boot dialog is answered with its defaults (start, the stored mode);
// headless, --answer "描画モード=DirectDraw|Direct3D|Cancel" chooses.
int StandInBootDialog()
{
    Trace("RunBootDialog");
    const auto& answers = plat::RunOptions().answers;
    for (const char* key : {"描画モード", "Drawing mode"}) {
        auto it = answers.find(key);
        if (it == answers.end()) continue;
        if (it->second == "Cancel" || it->second == "ゲーム中止") return 0;
        if (it->second == "DirectDraw") BootData.m_nMode = 0;
        if (it->second == "Direct3D") BootData.m_nMode = 1;
    }
    return 1;
}

// The screen-mode rules for a desktop of 32 bits.
bool StandInSelectScreenMode()
{
    Trace("SelectScreenMode");
    constexpr int32_t kDesktopBpp = 32;
    bool d3d = IniValues.Direct3D != 0;
    bWindowed = IniValues.WindowMode != 0;
    if (d3d || !bWindowed) {
        if (IniValues.VSync >= 2) IniValues.VSync = d3d ? 1 : 0;
    } else {
        IniValues.VSync = 0;
    }
    if (IniValues.Bpp == 0) {
        int32_t mode = d3d ? SysData.m_nColorModeD3D : SysData.m_nColorModeDD;
        if (bWindowed) IniValues.Bpp = kDesktopBpp;
        else if (mode == 1) IniValues.Bpp = 16;
        else if (mode == 2 && !d3d && !SysData.m_bTransmit) IniValues.Bpp = 8;
        else IniValues.Bpp = 32;
    }
    nScreenBpp = IniValues.Bpp;
    bool allowed = nScreenBpp == 16 || nScreenBpp == 32 || (nScreenBpp == 8 && !d3d && !bWindowed && !SysData.m_bTransmit);
    if (!bWindowed && !allowed) {
        ErrBoxF("%s", SJ("画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！"));
        return false;
    }
    if (bWindowed && nScreenBpp != kDesktopBpp) {
        if (nScreenBpp == 16 || nScreenBpp == 32)
            ErrBoxF("%s", SJ("画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！"));
        else
            ErrBoxF("%s", SJ("画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！"));
        return false;
    }
    return true;
}

// DDInit with start-up's arguments and the fixed pictures.
bool StartDD(const cDDInitArgs& a)
{
    cFixedPictures fp = ShellServices().FixedPictures();
    return DDInit(a.bDirect3D, a.hWnd, a.nWidth, a.nHeight, a.nBpp, a.bVSync, a.bWindowed, a.nBackBuffers,
                  a.nRefreshRate, a.bVSync, fp.lpSDs, fp.lpDefs, fp.nCount, 0);
}

// The first fixed picture's file, or null while there is no table.
const char* PaletteSource()
{
    cFixedPictures fp = ShellServices().FixedPictures();
    return fp.lpDefs && fp.nCount > 0 ? fp.lpDefs[0].szFile : nullptr;
}

bool LoadFilePalette()
{
    const char* file = PaletteSource();
    if (!file) return true;
    if (!DDLoadPaletteFromFile(PaletteFile, file, bWindowed)) return false;
    std::copy(std::begin(PaletteFile), std::end(PaletteFile), std::begin(PaletteCur));
    return true;
}

bool LoadPicture1()
{
    cFixedPictures fp = ShellServices().FixedPictures();
    if (!fp.lpSDs || fp.nCount <= 1) return true;
    const int32_t one[] = {1};
    return DDLoadPictures(fp.lpSDs, one, 1);
}

// The colour bytes of the running back end, beside what DDSetTransmitFromFile
// derived from the picture.
void SetBackendTransmit(uint8_t r, uint8_t g, uint8_t b)
{
    RGBTRIPLE rgb{b, g, r};
    if (lpDTCon) lpDTCon->rgbTransmit = rgb;
    else if (lpDDCon) lpDDCon->rgbTransmit = rgb;
}

}  // namespace

cShellServices DefaultShellServices()
{
    cShellServices s{};
    s.BuildCmdParamTable = [] { Trace("BuildCmdParamTable"); };
    s.CreateDefaultData = &CreateDefaultData;
    s.LoadDatabases = [] { return Database.Load() != 0; };
    s.BuildDatabaseTables = &BuildDatabaseTables;
    s.BgmRecordCount = [] { return Database.m_vecBgm.Count(); };
    s.LoadSystemData = [](const char* path) { return SysData.Load(path, ShellServices().BgmRecordCount()) != 0; };
    s.GameTitle = [] { return SysData.m_strTitle; };
    s.SetIniDefaults = &StandInIniDefaults;
    s.ReadSystemIni = &StandInReadSystemIni;
    s.RunBootDialog = &StandInBootDialog;
    s.InitSceneSettings = [] { Trace("InitSceneSettings"); };
    s.InitInputRepeat = [] { Trace("InitInputRepeat"); };
    s.SelectScreenMode = &StandInSelectScreenMode;
    s.FixedPictures = [] { return cFixedPictures{}; };
    s.DDInit = &StartDD;
    // The release leaves no line of its own; the error log shows where
    // shutdown reached it.
    s.DDRelease = [] {
        ErrLogF("[DDRelease]");
        DDRelease();
    };
    s.SetTextureFailText = [](const char* text) {
        if (lpDTCon) lpDTCon->strTextureErr = text;
    };
    s.LinkSharedSurfaces = [] { Trace("LinkSharedSurfaces"); };
    s.HasPaletteToKeep = [] { return DDIsD3D() || lpDDPalette != nullptr; };
    s.DDLoadPaletteFromFile = &LoadFilePalette;
    s.SysTransmitColour = [](uint8_t rgb[3]) {
        if (!SysData.m_bTransmit) return false;
        rgb[0] = SysData.m_rgbTransmit.r;
        rgb[1] = SysData.m_rgbTransmit.g;
        rgb[2] = SysData.m_rgbTransmit.b;
        return true;
    };
    s.DDSetTransmitFromFile = [] {
        const char* file = PaletteSource();
        return !file || DDSetTransmitFromFile(file);
    };
    s.DDSetTransmit = [](uint8_t r, uint8_t g, uint8_t b) { DDSetTransmit(r, g, b); };
    s.SetBackendTransmitBytes = &SetBackendTransmit;
    s.IsDirectDraw = [] { return lpDD != nullptr; };
    s.MonitorFrequency = [] { return 60u; };
    s.DDLoadPicture1 = &LoadPicture1;
    s.CreateFonts = [] { Trace("CreateFonts"); return true; };
    s.CreateDigitSurfaces = [] { Trace("CreateDigitSurfaces"); return true; };
    s.InitJoystickMasks = [] { Trace("InitJoystickMasks"); };
    s.ReadKeyConfig = [](const char*) { Trace("ReadKeyConfig"); return false; };
    s.DefaultKeyConfig = [] { Trace("DefaultKeyConfig"); };
    s.LoadHbtPalette = [](int32_t) { Trace("LoadHbtPalette"); return 1; };
    s.BgmInit = [] { Trace("BgmInit"); return 1; };
    s.SoundRecordCount = [] { return Database.m_vecSound.Count(); };
    s.BuildSoundSlots = [](int32_t) { Trace("BuildSoundSlots"); };
    s.DS_Init = [](HWND, int32_t, int32_t, int32_t) {
        Trace("DS_Init");
        return true;
    };
    s.DS_InitSilent = [] { Trace("DS_InitSilent"); return true; };
    s.DSCreate = [](int32_t) { Trace("DSCreate"); return true; };
    s.LoadWorldMap = [](const char*) { Trace("LoadWorldMap"); return true; };
    s.LoadCommonPalette = [](const char*) { Trace("LoadCommonPalette"); return true; };
    s.FindLatestNumbered = [](const std::string& path, const char* ext) {
        std::string latest = path;
        FindLatestNumbered(latest, path, ext);
        return latest;
    };
    s.StartFromFile = [](const std::string& path, int32_t) {
        ErrLogF("[StartFromFile] %s", path.c_str());
        return true;
    };
    s.EnterFreePlay = [] { Trace("EnterFreePlay"); };

    s.RendererExists = [] { return DDInitParams.bRendererUp != 0; };
    s.LogFontCacheCounters = [] {};
    s.DS_Release = [] { Trace("DS_Release"); };
    s.BgmRelease = [] { Trace("BgmRelease"); };
    s.DestroyAllScenes = [] { Trace("DestroyAllScenes"); };
    s.ReleaseFonts = [] { Trace("ReleaseFonts"); };
    s.ReleaseDigitSurfaces = [] { Trace("ReleaseDigitSurfaces"); };
    s.UnHook = [] { Trace("UnHook"); };

    s.KeyEvent = [](int32_t, bool) {};
    s.ReleaseKeys = [] {};

    s.DDSetDialogMode = [](int32_t on) { DDSetDialogMode(on); };
    s.RunNameEntry = [] { Trace("RunNameEntry"); };
    s.OpenFileDlg = [](HWND, const char*, const char*, const char*, const char*, const char*, std::string*) {
        Trace("OpenFileDlg");
        return false;
    };
    s.LoadReplay = [](const std::string&) { return true; };
    s.SetStageFileName = [](const std::string&) {};
    s.AskReplayFileName = [](std::string*) { return false; };
    s.SaveReplay = [](int32_t, const std::string&) { return true; };
    s.DSPlay = [](int32_t) {};
    s.ScreenBgm = [](int32_t pos, int32_t* record, int32_t* loop) {
        *record = SysData.m_vScreenBgm.At(pos);
        *loop = SysData.m_vScreenBgmLoop.At(pos);
    };
    s.BgmFileName = [](int32_t n) { return Database.m_vecBgm.At(n).m_strFile; };
    s.BgmSetFile = [](int32_t, const std::string&) {};
    s.BgmPlay = [](int32_t, int32_t, int32_t, int32_t, int32_t) {};
    s.BgmStop = [] { Trace("BgmStop"); };
    s.SetStageBgm = [](int32_t) {};
    s.StageBgmLoop = [] { return int32_t{1}; };
    s.DDRestoreSurface = [] { Trace("DDRestoreSurface"); };
    s.IsDirect3DFullScreen = [] { return DDIsD3D() && DDInitParams.nWindowMode == 0; };
    s.SetGameQuitRequest = [] {};
    return s;
}

cShellServices& ShellServices()
{
    static cShellServices services = DefaultShellServices();
    return services;
}

bool InjectShellFault(cShellServices& s, std::string_view name)
{
    struct Fault {
        std::string_view name;
        void (*apply)(cShellServices&);
    };
    static const Fault kFaults[] = {
        {"CreateDefaultData", [](cShellServices& s) { s.CreateDefaultData = [](HWND) { return 0; }; }},
        {"LoadDatabases", [](cShellServices& s) { s.LoadDatabases = [] { return false; }; }},
        {"ReadSystemIni", [](cShellServices& s) { s.ReadSystemIni = [](const char*) { return 0; }; }},
        {"RunBootDialog", [](cShellServices& s) { s.RunBootDialog = [] { return 0; }; }},
        {"SelectScreenMode", [](cShellServices& s) { s.SelectScreenMode = [] { return false; }; }},
        {"DDInit", [](cShellServices& s) { s.DDInit = [](const cDDInitArgs&) { return false; }; }},
        {"DDInit.Direct3D", [](cShellServices& s) {
             s.DDInit = [](const cDDInitArgs& a) { return a.bDirect3D ? false : StartDD(a); };
         }},
        {"DDLoadPaletteFromFile", [](cShellServices& s) { s.DDLoadPaletteFromFile = [] { return false; }; }},
        {"DDSetTransmitFromFile", [](cShellServices& s) { s.DDSetTransmitFromFile = [] { return false; }; }},
        {"DDLoadPictures", [](cShellServices& s) { s.DDLoadPicture1 = [] { return false; }; }},
        {"CreateFonts", [](cShellServices& s) { s.CreateFonts = [] { return false; }; }},
        {"CreateDigitSurfaces", [](cShellServices& s) { s.CreateDigitSurfaces = [] { return false; }; }},
        {"LoadHbtPalette", [](cShellServices& s) { s.LoadHbtPalette = [](int32_t) { return 0; }; }},
        {"BgmInit", [](cShellServices& s) { s.BgmInit = [] { return 0; }; }},
        {"DS_Init", [](cShellServices& s) {
             s.DS_Init = [](HWND, int32_t, int32_t, int32_t) { return false; };
         }},
        {"DS_InitSilent", [](cShellServices& s) { s.DS_InitSilent = [] { return false; }; }},
        {"LoadWorldMap", [](cShellServices& s) { s.LoadWorldMap = [](const char*) { return false; }; }},
        {"LoadCommonPalette", [](cShellServices& s) { s.LoadCommonPalette = [](const char*) { return false; }; }},
        {"StartFromFile", [](cShellServices& s) {
             s.StartFromFile = [](const std::string&, int32_t) { return false; };
         }},
    };
    for (const auto& f : kFaults) {
        if (f.name != name) continue;
        f.apply(s);
        return true;
    }
    return false;
}
