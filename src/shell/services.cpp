/*
 * Fills and hands out the table of function pointers through which the shell reaches the drawing,
 * sound, input, data and screen subsystems. Plain functions go into the table as they are; the
 * others are wrapped in small lambdas that supply global objects as arguments, turn result codes
 * into bool or write a trace line. Callers fetch the one shared table from ShellServices(), and
 * some entries fetch it again when they run, so replacing FixedPictures or BgmRecordCount also
 * changes the entries built on them. The fault injector works the same way, by overwriting
 * entries. Most entries act on global state that earlier ones have set up, so the order of calls
 * matters.
 */
#include "shell/services.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/box.h"
#include "base/log.h"
#include "base/path.h"
#include "base/sysreport.h"
#include "flow/cmd_params.h"
#include "globals.h"
#include "graphics/dd_context.h"
#include "graphics/dd_font.h"
#include "graphics/dd_restore.h"
#include "graphics/dd.h"
#include "platform/fs.h"
#include "platform/keys.h"
#include "platform/options.h"
#include "platform/text.h"
#include "play/replay_requests.h"
#include "stage/stage_load.h"
#include "project/database.h"
#include "project/default_data.h"
#include "project/paths.h"
#include "project/player_file.h"
#include "project/save_data.h"
#include "project/sysdata.h"
#include "project/world_map.h"
#include "screens/dlg_name.h"
#include "screens/scene_option.h"
#include "screens/start_from_file.h"
#include "sound/bgm.h"
#include "sound/ds.h"
#include "shell/boot_window_data.h"
#include "shell/ini.h"
#include "shell/input.h"
#include "shell/key_config.h"
#include "shell/main_wnd.h"
#include "shell/palette_anim.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "shell/sound_slots.h"
#include "shell/ui/boot_dlg.h"
#include "shell/ui/file_dlg.h"
#include "shell/ui/hook.h"
#include "stage/common_palette.h"

namespace {

// Stand-ins name themselves in the error log, so a run with the log switched
// on shows the order in which the shell called its services.
void Trace(const char* name) { ErrLogF("[%s]", name); }

// The boot dialog, over the main window; headless it is answered from
// --answer, e.g. "描画モード=DirectDraw", or its defaults.
int ShellBootDialog()
{
    Trace("RunBootDialog");
    // The dialog gets pointers to BootData's own fields, and the save callback writes BootData as
    // a whole. What is saved is therefore whatever stands in those fields when the callback runs.
    cBootDlgArgs a;
    a.pnMode = &BootData.m_nMode;
    a.pbDoNotAsk = &BootData.m_bDoNotAsk;
    // A file that cannot be opened is kept aside (its run-log line says where).
    a.save = [] { SaveOverUnopened(BootData, PathTable[PATH_BOOT], nullptr); };
    // Title and language come from SysData and IniValues, so both have to be loaded before the
    // dialog opens.
    a.strTitle = SysData.m_strTitle;
    a.bEnglish = IniValues.English != 0;
    return RunBootDialog(a);
}

// DDInit with start-up's arguments and the fixed pictures.
bool StartDD(const cDDInitArgs& a)
{
    // The pictures are read through the table, not straight from the globals, so a replaced
    // FixedPictures entry reaches DDInit as well. Start-up's single VSync setting fills two of
    // DDInit's parameters.
    cFixedPictures fp = ShellServices().FixedPictures();
    return DDInit(a.bDirect3D, a.hWnd, a.nWidth, a.nHeight, a.nBpp, a.bVSync, a.bWindowed, a.nBackBuffers,
                  a.nRefreshRate, a.bVSync, fp.lpSDs, fp.lpDefs, fp.nCount, 0);
}

// The first fixed picture's file, or null while there is no table.
const char* PaletteSource()
{
    // A table with no definitions or a count of 0 gives null. The callers take null as nothing to
    // load and report success, so start-up goes on without a palette source.
    cFixedPictures fp = ShellServices().FixedPictures();
    return fp.lpDefs && fp.nCount > 0 ? fp.lpDefs[0].szFile : nullptr;
}

// Reads the palette into PaletteFile first and copies it to PaletteCur only after success, so a
// failed load leaves the current palette as it was. PaletteCur must have room for as many entries
// as PaletteFile.
bool LoadFilePalette()
{
    const char* file = PaletteSource();
    if (!file) return true;
    if (!DDLoadPaletteFromFile(PaletteFile, file, bWindowed)) return false;
    std::copy(std::begin(PaletteFile), std::end(PaletteFile), std::begin(PaletteCur));
    return true;
}

// Loads the second entry of the fixed pictures, index 1. That index exists only from a count of 2
// up: with nCount 1 there is just entry 0, and the step succeeds without loading.
bool LoadPicture1()
{
    cFixedPictures fp = ShellServices().FixedPictures();
    if (!fp.lpSDs || fp.nCount <= 1) return true;
    // DDLoadPictures takes a list of picture indices and its length; this list holds the single
    // index 1.
    const int32_t one[] = {1};
    return DDLoadPictures(fp.lpSDs, one, 1);
}

// The project's transparent colour at 16 bits, beside what
// DDSetTransmitFromFile derived from the picture: the colour pictures are
// keyed by when they are loaded.
void SetBackendTransmit(uint8_t r, uint8_t g, uint8_t b)
{
    // RGBTRIPLE stores blue first, then green and red, so the arguments go in reversed: r 255, g
    // 0, b 128 becomes {128, 0, 255}.
    RGBTRIPLE rgb{b, g, r};
    // Only one context receives the key, lpDTCon when it exists and otherwise lpDDCon. With
    // neither, the colour is dropped without a report, so the call has to come after the graphics
    // start-up that makes a context.
    if (lpDTCon) lpDTCon->rgbKey16 = rgb;
    else if (lpDDCon) lpDDCon->rgbKey16 = rgb;
}

// The font table takes the project's face and the back end's cache setting;
// the fonts are made once the drawing library runs (before that there is
// nothing to draw them with, and start-up goes on).
bool StartFonts()
{
    Trace("CreateFonts");
    // Each back end has its own cache setting, so IniValues.Direct3D must already hold the final
    // choice here.
    const int32_t cache = IniValues.Direct3D ? IniValues.D3D_FontCache : IniValues.DD_FontCache;
    ApplyFontChoice(FontDefTable, kSysFontCount, FontName(SysData.m_nFontName), cache);
    if (!DDInitParams.bRendererUp) return true;
    if (!CreateFonts(Fonts, FontDefTable, kSysFontCount)) return false;
    // Only the second font takes the project's two letter options. They are set after CreateFonts
    // has succeeded; the early return and the failure above leave them untouched.
    Font& common = Fonts[1];
    common.bBitmapLetters = SysData.m_bTextBitmapFont;
    common.bCenterGlyph = SysData.m_bTextCentreGlyphs;
    return true;
}

// The digits are made from Fonts, so StartFonts has to run first. Both test bRendererUp and skip
// with success when it is off, which keeps this step from using fonts that were never created.
bool StartDigitSurfaces()
{
    Trace("CreateDigitSurfaces");
    if (!DDInitParams.bRendererUp) return true;
    return CreateDigitSurfaces(FontSDs, FontSDDefs, kSysFontCount, Fonts, FontDefTable);
}

}  // namespace

// The table starts zeroed, so an entry added to the struct but not assigned here stays a null
// pointer and crashes on its first call. The lambdas must capture nothing, since only then do they
// convert to plain function pointers; what they need comes from arguments or globals.
cShellServices DefaultShellServices()
{
    cShellServices s{};
    s.BuildCmdParamTable = [] {
        Trace("BuildCmdParamTable");
        BuildCmdParamTable();
    };
    s.CreateDefaultData = &CreateDefaultData;
    s.LoadDatabases = [] { return Database.Load() != 0; };
    s.BuildDatabaseTables = &BuildDatabaseTables;
    s.BgmRecordCount = [] { return Database.m_vecBgm.Count(); };
    // SysData is loaded with the number of Bgm records, so the databases have to be loaded before
    // it.
    s.LoadSystemData = [](const char* path) { return SysData.Load(path, ShellServices().BgmRecordCount()) != 0; };
    s.GameTitle = [] { return SysData.m_strTitle; };
    s.SetIniDefaults = [] {
        Trace("SetIniDefaults");
        // Has to run before ReadSystemIni: both work on IniValues, and in the other order the
        // defaults would replace what the file gave. SysData must be loaded too, as it supplies
        // the key table.
        SetIniDefaults(IniValues, SysData.m_vIniSettings);
    };
    s.ReadSystemIni = [](const char* path) { return ReadSystemIni(path, IniValues, SysData.m_vIniSettings); };
    s.RunBootDialog = &ShellBootDialog;
    s.InitSceneSettings = [] {
        SceneManager.m_nTargetFps = 60;
        SceneManager.m_nFadeSpeed = 10;
        // SwitchScene creates nothing for an id that has no maker, so the option screen has to be
        // registered before it is first switched to.
        RegisterOptionScreen();
    };
    s.InitInputRepeat = [] {
        for (cInputState& st : InputStates) st.SetRepeat(18, 6);
    };
    s.SelectScreenMode = [] {
        Trace("SelectScreenMode");
        // An output of SelectScreenMode. The window gets its sizing frame only when a mode was
        // chosen and that mode allows resizing.
        bool resizable = false;
        if (!SelectScreenMode(IniValues, SysData, &resizable)) return false;
        if (resizable) MainWnd.AddThickFrame();
        return true;
    };
    s.FixedPictures = [] { return cFixedPictures{SysBitmapSDs, BitmapFileTable, kSysPictureCount}; };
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
    s.LinkSharedSurfaces = &LinkSharedSurfaces;
    s.SysReportDisplay = [](int detail) { return SysReportDisplay(detail); };
    // Under Direct3D this is true even without a palette object; otherwise it depends on
    // lpDDPalette having been created.
    s.HasPaletteToKeep = [] { return DDIsD3D() || lpDDPalette != nullptr; };
    s.DDLoadPaletteFromFile = &LoadFilePalette;
    s.SysTransmitColour = [](uint8_t rgb[3]) {
        // Without an explicit colour rgb is left unwritten, so the caller may read it only after
        // true. The bytes are in red, green, blue order.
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
    s.CreateFonts = &StartFonts;
    s.CreateDigitSurfaces = &StartDigitSurfaces;
    s.InitJoystickMasks = [] {
        for (cInputState& st : InputStates) st.InitButtonMasks();
    };
    s.ReadKeyConfig = [](const char* path) { return ReadKeyConfig(path, KeyConfig) != 0; };
    s.DefaultKeyConfig = [] { DefaultKeyConfig(KeyConfig); };
    s.LoadHbtPalette = &LoadHbtPalette;
    s.BgmInit = [] {
        Trace("BgmInit");
        return static_cast<int>(Bgm.Init());
    };
    s.BgmIsInit = [] { return Bgm.IsInitialised(); };
    s.SoundRecordCount = [] { return Database.m_vecSound.Count(); };
    s.BuildSoundSlots = [](int32_t slotCount) {
        Trace("BuildSoundSlots");
        BuildSoundSlots(slotCount);
    };
    s.DS_Init = [](HWND hWnd, int32_t rate, int32_t bits, int32_t channels) {
        Trace("DS_Init");
        return DS_Init(hWnd, rate, bits, channels);
    };
    s.DS_InitSilent = [] {
        Trace("DS_InitSilent");
        return DS_InitSilent();
    };
    // Works on the global SoundSlots and SoundNames, which therefore have to be filled beforehand.
    s.DSCreate = [](int32_t volume) { return DSCreate(SoundSlots, SoundNames, volume) != 0; };
    s.BgmPrepareMidi = [] { Bgm.PrepareMidi(); };
    s.LoadWorldMap = [](const char* path) {
        Trace("LoadWorldMap");
        // Only a result of exactly 1 counts as loaded; every other code is a failure.
        return WorldMapData.LoadFile(path) == 1;
    };
    s.LoadCommonPalette = [](const char* path) { return LoadCommonPalette(path); };
    s.FindLatestNumbered = [](const std::string& path, const char* ext) {
        // The result starts as path itself, so the caller still gets that name when the search
        // puts nothing else in it.
        std::string latest = path;
        FindLatestNumbered(latest, path, ext);
        return latest;
    };
    s.StartFromFile = [](const std::string& path, int32_t bLatestVersion) {
        ErrLogF("[StartFromFile] %s", path.c_str());
        return StartFromFile(path, bLatestVersion) != 0;
    };
    s.StartReplay = [](const std::string& path) {
        ErrLogF("[StartReplay] %s", path.c_str());
        return StartReplayFromFile(path);
    };
    s.EnterFreePlay = [] {
        Trace("EnterFreePlay");
        EnterFreePlay();
    };

    s.RendererExists = [] { return DDInitParams.bRendererUp != 0; };
    // The full-width characters each of the first two fonts has cached.
    s.LogFontCacheCounters = [] {
        // A font without a full-width cache has a null pointer here and gets no line in the run
        // log.
        if (const cGlyphCache* c = Fonts[0].m_lpFastFont_FullAdd.get()) RunLog("Font10 : %d", c->m_nCount);
        if (const cGlyphCache* c = Fonts[1].m_lpFastFont_FullAdd.get()) RunLog("Font16 : %d", c->m_nCount);
    };
    s.DS_Release = [] {
        Trace("DS_Release");
        DS_Release();
    };
    s.BgmRelease = [] {
        Trace("BgmRelease");
        Bgm.Release();
    };
    s.DestroyAllScenes = [] {
        Trace("DestroyAllScenes");
        SceneManager.DestroyAll();
    };
    s.ReleaseFonts = [] {
        Trace("ReleaseFonts");
        for (Font& font : Fonts) font.Release();
    };
    s.ReleaseDigitSurfaces = [] {
        Trace("ReleaseDigitSurfaces");
        for (DDSURFACEDATA& sd : FontSDs) DDReleaseSurface(&sd);
    };
    s.UnHook = [] {
        Trace("UnHook");
        UnHook();
    };

    s.ReleaseKeys = &plat::KeysReleaseAll;

    s.DDSetDialogMode = [](int32_t on) { DDSetDialogMode(on); };
    s.RunNameEntry = [] {
        Trace("RunNameEntry");
        ::RunNameEntry();
    };
    s.OpenFileDlg = [](HWND owner, const char* title, const char* folder, const char* filter, const char* pattern,
                       const char* defExt, std::string* name) {
        Trace("OpenFileDlg");
        // The dialog's language is a separate setting, so it is brought up to date from IniValues
        // before each opening.
        SetFileDlgEnglish(IniValues.English != 0);
        // The order differs from this entry's own: title comes before folder in the entry, but
        // folder before title in OpenFileDlg. All of them are const char*, so a mix-up would
        // compile without complaint.
        return OpenFileDlg(owner, name, MAX_PATH, folder, title, filter, pattern, defExt, false, nullptr) != 0;
    };
    s.LoadReplay = &LoadReplayFile;
    s.SetStageFileName = [](const std::string& name) { Stage.m_strFile = name; };
    s.AskReplayFileName = [](std::string* name) {
        Trace("AskReplayFileName");
        // The name of the stage in SaveData is handed over along with the string that takes the
        // answer.
        return AskReplayFileName(*name, SaveData.m_strStage) != 0;
    };
    s.SaveReplay = &SaveReplayFile;
    // A slot outside the vector is reported by its checked access, which
    // gives slot 0.
    s.DSPlay = [](int32_t slot) { DSPlay(SoundSlots.At(slot), 0); };
    s.ScreenBgm = [](int32_t pos, int32_t* record, int32_t* loop) {
        *record = SysData.m_vScreenBgm.At(pos);
        *loop = SysData.m_vScreenBgmLoop.At(pos);
    };
    s.BgmFileName = [](int32_t n) { return Database.m_vecBgm.At(n).m_strFile; };
    s.BgmSetFile = [](int32_t slot, const std::string& path) { Bgm.SetFile(slot, path); };
    s.BgmPlay = [](int32_t channel, int32_t slot, int32_t loop, int32_t pause, int32_t force) {
        Bgm.Play(channel, slot, loop, pause, force);
    };
    s.BgmStop = [] {
        Trace("BgmStop");
        Bgm.Stop();
    };
    s.SetStageBgm = [](int32_t record) { SaveData.m_nBgm = record; };
    s.StageBgmLoop = [] { return SaveData.m_bBgmLoop; };
    s.DDRestoreSurface = [] {
        Trace("DDRestoreSurface");
        DDRestoreSurface();
    };
    // Window mode 0 is full screen; under DirectDraw the answer is false whatever the mode.
    s.IsDirect3DFullScreen = [] { return DDIsD3D() && DDInitParams.nWindowMode == 0; };
    s.SetGameQuitRequest = [] {};
    return s;
}

// The table is built on the first call and lives until the program ends. It is returned by
// reference, so a replaced entry is seen by every later caller. Building it must not call
// ShellServices() itself; the entries that do so run only afterwards.
cShellServices& ShellServices()
{
    static cShellServices services = DefaultShellServices();
    return services;
}

// Looks the name up in a fixed list and overwrites the matching entry with a function that returns
// its failure value, false or 0. The old entry is not kept; assigning DefaultShellServices() to
// the table brings all defaults back. An unknown name changes nothing.
bool InjectShellFault(cShellServices& s, std::string_view name)
{
    struct Fault {
        std::string_view name;
        void (*apply)(cShellServices&);
    };
    // Names are mostly those of the entries, but "DDLoadPictures" replaces DDLoadPicture1. A step
    // without a row here cannot be made to fail by name.
    static const Fault kFaults[] = {
        {"CreateDefaultData", [](cShellServices& s) { s.CreateDefaultData = [](HWND) { return 0; }; }},
        {"LoadDatabases", [](cShellServices& s) { s.LoadDatabases = [] { return false; }; }},
        {"ReadSystemIni", [](cShellServices& s) { s.ReadSystemIni = [](const char*) { return 0; }; }},
        {"RunBootDialog", [](cShellServices& s) { s.RunBootDialog = [] { return 0; }; }},
        {"SelectScreenMode", [](cShellServices& s) { s.SelectScreenMode = [] { return false; }; }},
        {"DDInit", [](cShellServices& s) { s.DDInit = [](const cDDInitArgs&) { return false; }; }},
        {"DDInit.Direct3D", [](cShellServices& s) {
             // The DirectDraw attempt goes straight to StartDD, not to the entry that was there
             // before. As "DDInit" overwrites the same entry, the one injected last wins: after
             // "DDInit" and then this, DirectDraw can start again.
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
        // The whole name has to match, including case, so "DDInit" never selects
        // "DDInit.Direct3D".
        if (f.name != name) continue;
        f.apply(s);
        return true;
    }
    return false;
}
