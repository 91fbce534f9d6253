// The program's long-lived objects, built in one block before the entry point
// and destroyed in the reverse order after it returns. C++ gives no order
// between globals of different files, so the objects whose order matters are
// members of one aggregate, in that order; each keeps its usual name as a
// reference into it (declared in its own subsystem's header, or below for the
// ones that have no other home yet). Every member a constructor does not set
// starts as zero (static storage), and the constructors run while the current
// format version is still 0.
#pragma once

#include <list>

#include "base/checked.h"
#include "base/thread.h"
#include "graphics/dd_font.h"
#include "graphics/dd_surface.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "play/replay_input.h"
#include "project/database.h"
#include "project/effect_tables.h"
#include "project/option_data.h"
#include "project/patterns.h"
#include "project/save_data.h"
#include "project/save_slots.h"
#include "project/sysdata.h"
#include "project/world_map.h"
#include "screens/cursor.h"
#include "screens/rank_set.h"
#include "shell/main_wnd.h"
#include "sound/bgm.h"
#include "sound/ds.h"
#include "stage/block_map.h"
#include "stage/common_palette.h"
#include "stage/stage.h"
#include "sys_pictures.h"

struct cGlobals {
    // Fills the fixed picture and font tables from their rows.
    cGlobals();
    // Stops every worker thread before any member goes, so no thread outlives
    // the objects it works on.
    ~cGlobals();
    cGlobals(const cGlobals&) = delete;
    cGlobals& operator=(const cGlobals&) = delete;

    // Members in construction order. The shell:
    cMainWnd MainWnd;
    cThread thGame;
    cThread thPause;
    cThread thRanking;
    cThread thLoadStage;
    // Surfaces and their definitions. Surfaces register themselves by address
    // with the drawing library, so these containers never move an element
    // while its surface lives (lists, and vectors sized before their surfaces
    // are made).
    cVecChk<DDSURFACEDATA> CharaSDs;
    cVecChk<cPictureDef> CharaSDInfo;
    cVecChk<DDSURFACEDATA> SwordSDs;
    cVecChk<cPictureDef> SwordSDInfo;
    cVecChk<DDSURFACEDATA> EffectSDs;
    cVecChk<cPictureDef> EffectSDInfo;
    cVecChk<DDSURFACEDATA> ScreenSDs;
    cVecChk<cPictureDef> ScreenSDInfo;
    cListChk<DDSURFACEDATA> PictureSDs;
    cListChk<cPictureDef> PictureSDInfo;
    cListChk<DDSURFACEDATA> Off_Msg;
    cListChk<cPictureDef> Off_MsgInfo;
    DDSURFACEDATA SysBitmapSDs[kSysPictureCount];
    // Fonts enter this list when created and leave it when released, so it
    // outlives them.
    std::list<Font*> FontList;
    Font Fonts[kSysFontCount];
    DDSURFACEDATA FontSDs[kSysFontCount];
    cPictureDef BitmapFileTable[kSysPictureCount];
    cFontDef FontDefTable[kSysFontCount];
    cPictureDef FontSDDefs[kSysFontCount];
    // Project data:
    cCommonPalette CommonPalette;
    cSysData SysData;
    cDatabase Database;
    cPatternTable AnimePatterns;
    cPatternTable EffectPatterns;
    cVecChk<cCharaEffectRt> CharaEffectRt0;
    cVecChk<cScrEffectRt> ScrEffectRt0;
    cVecChk<cCharaEffectRt> CharaEffectRt1;
    cVecChk<cScrEffectRt> ScrEffectRt1;
    // The replay records of this play and of the one before it:
    cReplayInput ReplayRec;
    cReplayInput ReplayRecPrev;
    // The stage of play and its settings as loaded:
    cStage Stage;
    cStage StageLoaded;
    // The objects of the stage being played. Objects point at each other, so
    // they are built in place in lists, which never move an element.
    cListChk<cPlayer> Heroes;  // element 0 is the hero
    cListChk<cChara, cNodeAlloc<cChara>> CharaList;
    cListChk<cItem, cNodeAlloc<cItem>> ItemList;
    cBlockMap BlockMap;
    cWorldMapData WorldMapData;
    // The player's data:
    cSaveData SaveData;
    cSaveData SaveDataAtStart;
    cSaveData SaveDataPrev;
    cOptionData OptionData;
    cVecChk<cSaveSlotInfo> SaveSlots = cVecChk<cSaveSlotInfo>(kStorySlotCount);
    // Sound effects: the slots' definitions and their loaded entries.
    cVecChk<cSoundDef> SoundNames;
    cVecChk<cSoundEntry> SoundSlots;
    // Music: released by shutdown before the process ends.
    cBgm Bgm;
    // The screens:
    cCursorStack MenuCursor;
    cRankSet RankSet;
};

extern cGlobals Globals;

extern cVecChk<DDSURFACEDATA>& CharaSDs;
extern cVecChk<cPictureDef>& CharaSDInfo;
extern cVecChk<DDSURFACEDATA>& SwordSDs;
extern cVecChk<cPictureDef>& SwordSDInfo;
extern cVecChk<DDSURFACEDATA>& EffectSDs;
extern cVecChk<cPictureDef>& EffectSDInfo;
extern cVecChk<DDSURFACEDATA>& ScreenSDs;
extern cVecChk<cPictureDef>& ScreenSDInfo;
extern cListChk<DDSURFACEDATA>& PictureSDs;
extern cListChk<cPictureDef>& PictureSDInfo;
extern cListChk<DDSURFACEDATA>& Off_Msg;
extern cListChk<cPictureDef>& Off_MsgInfo;
extern cListChk<cPlayer>& Heroes;
extern cListChk<cChara, cNodeAlloc<cChara>>& CharaList;
extern cListChk<cItem, cNodeAlloc<cItem>>& ItemList;
extern cBlockMap& BlockMap;
// The 71 fixed surfaces and their definitions: surface i is made from
// definition i. The three fonts from their definitions (font 1 is the common
// text font), and their digit strips with the strips' definitions.
extern DDSURFACEDATA (&SysBitmapSDs)[kSysPictureCount];
extern Font (&Fonts)[kSysFontCount];
extern DDSURFACEDATA (&FontSDs)[kSysFontCount];
extern cPictureDef (&BitmapFileTable)[kSysPictureCount];
extern cFontDef (&FontDefTable)[kSysFontCount];
extern cPictureDef (&FontSDDefs)[kSysFontCount];

// Direct3D only, after the drawing library has started and before the fixed
// pictures load: every shared entry is pointed at the surface whose picture
// it uses. Under DirectDraw the shared entries load their own copies.
void LinkSharedSurfaces();
