// The functions of other subsystems that the shell's start-up, shutdown and
// main window call, one entry per call. The defaults are the subsystems' own
// functions; a subsystem that has not landed yet is represented by a stand-in
// that succeeds, so the program runs end to end. Tests replace entries to
// inject the failure of one step (see InjectShellFault).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

struct DDSURFACEDATA;
struct cPictureDef;

// The fixed pictures the graphics library is started with: the surfaces and
// their bitmap definitions, nCount entries each. Entry 0 is the source of the
// palette and the transparent colour; picture 1 is loaded at start-up.
struct cFixedPictures {
    DDSURFACEDATA* lpSDs = nullptr;
    cPictureDef* lpDefs = nullptr;
    int32_t nCount = 0;
};

struct cDDInitArgs {
    int32_t bDirect3D = 0;
    HWND hWnd = nullptr;
    int32_t nWidth = 640;
    int32_t nHeight = 480;
    int32_t nBpp = 32;
    int32_t bVSync = 0;
    int32_t bWindowed = 0;
    int32_t nBackBuffers = 1;
    int32_t nRefreshRate = 60;
};

struct cShellServices {
    // Start-up, in the order it calls them.
    void (*BuildCmdParamTable)();
    int (*CreateDefaultData)(HWND hWnd);
    bool (*LoadDatabases)();                      // cDatabase::Load
    void (*BuildDatabaseTables)();                // patterns and run-time effect tables
    int32_t (*BgmRecordCount)();                  // records of the Bgm database
    bool (*LoadSystemData)(const char* path);     // SysData from System.dat; reports its own failure
    std::string (*GameTitle)();                   // of SysData
    void (*SetIniDefaults)();                     // IniValues from SysData's key table
    int (*ReadSystemIni)(const char* path);       // 1 when read to a proper end
    int (*RunBootDialog)();                       // modal result: 1 start, 0 cancelled
    void (*InitSceneSettings)();                  // target frame rate 60, fade speed 10
    void (*InitInputRepeat)();                    // menu auto-repeat 18, 6
    bool (*SelectScreenMode)();                   // bWindowed, nScreenBpp, VSync; false after its box
    // The table of the global objects; until they exist the program has none,
    // and the steps that load from it (palette, transparent colour, picture 1)
    // have nothing to load and go on.
    cFixedPictures (*FixedPictures)();
    bool (*DDInit)(const cDDInitArgs& args);      // with the fixed pictures
    void (*DDRelease)();
    void (*SetTextureFailText)(const char* text);
    void (*LinkSharedSurfaces)();
    int (*SysReportDisplay)(int detail);          // the display part of the system report
    bool (*HasPaletteToKeep)();
    bool (*DDLoadPaletteFromFile)();              // also makes it the current palette
    bool (*SysTransmitColour)(uint8_t rgb[3]);    // SysData's explicit transparent colour
    bool (*DDSetTransmitFromFile)();
    void (*DDSetTransmit)(uint8_t r, uint8_t g, uint8_t b);
    void (*SetBackendTransmitBytes)(uint8_t r, uint8_t g, uint8_t b);
    bool (*IsDirectDraw)();
    uint32_t (*MonitorFrequency)();
    bool (*DDLoadPicture1)();                     // DDLoadPictures of fixed picture 1
    bool (*CreateFonts)();                        // the three fonts from SysData's choices
    bool (*CreateDigitSurfaces)();
    void (*InitJoystickMasks)();
    bool (*ReadKeyConfig)(const char* path);
    void (*DefaultKeyConfig)();
    int (*LoadHbtPalette)(int32_t colourSet);
    int (*BgmInit)();                             // cBgm::Init with the five slots
    bool (*BgmIsInit)();                          // the music manager's initialised flag
    int32_t (*SoundRecordCount)();                // records of the Sound database
    void (*BuildSoundSlots)(int32_t slotCount);
    bool (*DS_Init)(HWND hWnd, int32_t rate, int32_t bits, int32_t channels);
    bool (*DS_InitSilent)();                      // the null device
    bool (*DSCreate)(int32_t volume);
    void (*BgmPrepareMidi)();                     // cBgm::PrepareMidi
    bool (*LoadWorldMap)(const char* path);
    bool (*LoadCommonPalette)(const char* path);
    // The highest-numbered existing variant of path with extension ext; path
    // itself when there is none.
    std::string (*FindLatestNumbered)(const std::string& path, const char* ext);
    bool (*StartFromFile)(const std::string& path, int32_t bDirect);
    void (*EnterFreePlay)();                      // play mode 2, scene 4, ...
    // A replay started directly: loaded, then played back (mode 3, scene 4).
    bool (*StartReplay)(const std::string& path);

    // Shutdown, in its order.
    bool (*RendererExists)();
    void (*LogFontCacheCounters)();
    void (*DS_Release)();
    void (*BgmRelease)();
    void (*DestroyAllScenes)();
    void (*ReleaseFonts)();
    void (*ReleaseDigitSurfaces)();
    void (*UnHook)();

    // The release of every key when the window loses the focus.
    void (*ReleaseKeys)();

    // The main window's requests.
    void (*DDSetDialogMode)(int32_t on);
    void (*RunNameEntry)();                       // cDlgName, modal
    // The open-file dialog; false when cancelled.
    bool (*OpenFileDlg)(HWND owner, const char* title, const char* folder, const char* filter,
                        const char* pattern, const char* defExt, std::string* name);
    // Into ReplayRec, Stage, StageLoaded, SaveData; false after its box, with
    // nothing changed.
    bool (*LoadReplay)(const std::string& name);
    void (*SetStageFileName)(const std::string& name);
    bool (*AskReplayFileName)(std::string* name);
    bool (*SaveReplay)(int32_t bPrevious, const std::string& name);  // false after its box
    void (*DSPlay)(int32_t slot);
    // Screen music of System.dat at a position 0..3: record number and loop.
    void (*ScreenBgm)(int32_t pos, int32_t* record, int32_t* loop);
    std::string (*BgmFileName)(int32_t record);
    void (*BgmSetFile)(int32_t slot, const std::string& path);
    void (*BgmPlay)(int32_t channel, int32_t slot, int32_t loop, int32_t pause, int32_t force);
    void (*BgmStop)();
    void (*SetStageBgm)(int32_t record);          // SaveData.m_nBgm
    int32_t (*StageBgmLoop)();                    // SaveData.m_bBgmLoop
    void (*DDRestoreSurface)();
    bool (*IsDirect3DFullScreen)();
    void (*SetGameQuitRequest)();                 // the game-play scene's quit request
};

// The table in use; entries may be replaced before start-up.
cShellServices& ShellServices();
// The defaults: real functions where their subsystem exists, stand-ins elsewhere.
cShellServices DefaultShellServices();

// Makes one named step fail (its entry's name, e.g. "LoadDatabases";
// "DDInit.Direct3D" fails only the Direct3D attempt, so the fallback runs).
// False for an unknown name.
bool InjectShellFault(cShellServices& services, std::string_view name);
