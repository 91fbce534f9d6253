/*
 * Holds the program's shared state in one object, Globals, and gives its members plain names that
 * other files use directly. The constructor fills the picture and font definition tables from the
 * fixed system rows. It leaves the share links null, and LinkSharedSurfaces sets them later, in
 * the definitions and the surfaces alike. The destructor calls Exit on the loading, pause, ranking
 * and game threads, in that order.
 */
#include "globals.h"

#include <cstring>

#include "shell/threads.h"
#include "stage/stage_load.h"

// One definition for the whole block: the members are constructed in their
// declared order, and the names bound below are address constants, usable
// from any file at any time.
cGlobals Globals;

// With constinit the compiler rejects a binding that would need code at run time. This covers the
// reference alone; the member behind it is constructed when Globals is.
constinit cMainWnd& MainWnd = Globals.MainWnd;
constinit cThread& thGame = Globals.thGame;
constinit cThread& thPause = Globals.thPause;
constinit cThread& thRanking = Globals.thRanking;
constinit cThread& thLoadStage = Globals.thLoadStage;
constinit cVecChk<DDSURFACEDATA>& CharaSDs = Globals.CharaSDs;
constinit cVecChk<cPictureDef>& CharaSDInfo = Globals.CharaSDInfo;
constinit cVecChk<DDSURFACEDATA>& SwordSDs = Globals.SwordSDs;
constinit cVecChk<cPictureDef>& SwordSDInfo = Globals.SwordSDInfo;
constinit cVecChk<DDSURFACEDATA>& EffectSDs = Globals.EffectSDs;
constinit cVecChk<cPictureDef>& EffectSDInfo = Globals.EffectSDInfo;
constinit cVecChk<DDSURFACEDATA>& ScreenSDs = Globals.ScreenSDs;
constinit cVecChk<cPictureDef>& ScreenSDInfo = Globals.ScreenSDInfo;
constinit cListChk<DDSURFACEDATA>& PictureSDs = Globals.PictureSDs;
constinit cListChk<cPictureDef>& PictureSDInfo = Globals.PictureSDInfo;
constinit cListChk<DDSURFACEDATA>& Off_Msg = Globals.Off_Msg;
constinit cListChk<cPictureDef>& Off_MsgInfo = Globals.Off_MsgInfo;
// The parentheses make this a reference to the whole array. Its length stays part of the type, so
// sizeof and range loops work through the name.
constinit DDSURFACEDATA (&SysBitmapSDs)[kSysPictureCount] = Globals.SysBitmapSDs;
constinit std::list<Font*>& FontList = Globals.FontList;
constinit Font (&Fonts)[kSysFontCount] = Globals.Fonts;
constinit DDSURFACEDATA (&FontSDs)[kSysFontCount] = Globals.FontSDs;
constinit cPictureDef (&BitmapFileTable)[kSysPictureCount] = Globals.BitmapFileTable;
constinit cFontDef (&FontDefTable)[kSysFontCount] = Globals.FontDefTable;
constinit cPictureDef (&FontSDDefs)[kSysFontCount] = Globals.FontSDDefs;
constinit cCommonPalette& CommonPalette = Globals.CommonPalette;
constinit cSysData& SysData = Globals.SysData;
constinit cDatabase& Database = Globals.Database;
constinit cPatternTable& AnimePatterns = Globals.AnimePatterns;
constinit cPatternTable& EffectPatterns = Globals.EffectPatterns;
constinit cVecChk<cCharaEffectRt>& CharaEffectRt0 = Globals.CharaEffectRt0;
constinit cVecChk<cScrEffectRt>& ScrEffectRt0 = Globals.ScrEffectRt0;
constinit cVecChk<cCharaEffectRt>& CharaEffectRt1 = Globals.CharaEffectRt1;
constinit cVecChk<cScrEffectRt>& ScrEffectRt1 = Globals.ScrEffectRt1;
constinit cReplayInput& ReplayRec = Globals.ReplayRec;
constinit cReplayInput& ReplayRecPrev = Globals.ReplayRecPrev;
constinit cStage& Stage = Globals.Stage;
constinit cStage& StageLoaded = Globals.StageLoaded;
constinit cListChk<cPlayer>& Heroes = Globals.Heroes;
constinit cListChk<cChara, cNodeAlloc<cChara>>& CharaList = Globals.CharaList;
constinit cListChk<cItem, cNodeAlloc<cItem>>& ItemList = Globals.ItemList;
constinit cBlockMap& BlockMap = Globals.BlockMap;
constinit cWorldMapData& WorldMapData = Globals.WorldMapData;
constinit cSaveData& SaveData = Globals.SaveData;
constinit cSaveData& SaveDataAtStart = Globals.SaveDataAtStart;
constinit cSaveData& SaveDataPrev = Globals.SaveDataPrev;
constinit cOptionData& OptionData = Globals.OptionData;
constinit cVecChk<cSaveSlotInfo>& SaveSlots = Globals.SaveSlots;
constinit cVecChk<cSoundDef>& SoundNames = Globals.SoundNames;
constinit cVecChk<cSoundEntry>& SoundSlots = Globals.SoundSlots;
constinit cBgm& Bgm = Globals.Bgm;
constinit cCursorStack& MenuCursor = Globals.MenuCursor;
constinit cRankSet& RankSet = Globals.RankSet;

namespace {

template <size_t N>
void CopyName(char (&dst)[N], const char* src)
{
    // strncpy writes no terminator when the source fills the space, hence the explicit one after
    // it. With a 4 byte target, "abcdef" is stored as "abc".
    std::strncpy(dst, src, sizeof dst - 1);
    dst[sizeof dst - 1] = '\0';
}

}  // namespace

cGlobals::cGlobals()
{
    // Inside the constructor the table names mean the members themselves, not the references
    // above. The loop relies on SysPictureRows having a row for each of the kSysPictureCount
    // entries.
    for (int32_t i = 0; i < kSysPictureCount; ++i) {
        const cSysPictureRow& row = SysPictureRows()[i];
        cPictureDef& def = BitmapFileTable[i];
        CopyName(def.szFile, row.szFile);
        def.bTransmit = row.bTransmit;
        def.nDDMemType = row.nDDMemType;
        def.nD3DMemType = row.nD3DMemType;
        def.lpShareSD = nullptr;  // linked at start-up under Direct3D
        def.bPalMap = row.bPalMap;
        def.bOptional = row.bOptional;
        def.nMirrorW = row.nMirrorW;
        def.nMirrorH = row.nMirrorH;
        def.nWidth = row.nWidth;
        def.nHeight = row.nHeight;
    }
    for (int32_t i = 0; i < kSysFontCount; ++i) {
        // Row and definition name some fields differently: nFrame goes to nFrameWidth and
        // nCacheKind to nCache, so a new field has to be matched by hand.
        const cSysFontRow& row = SysFontRows()[i];
        cFontDef& def = FontDefTable[i];
        CopyName(def.szFace, row.szFace);
        def.nWidth = row.nWidth;
        def.nHeight = row.nHeight;
        def.nPitch = row.nPitch;
        def.nLineHeight = row.nLineHeight;
        def.nColorNum = row.nColor;
        def.nWindowSD = row.nWindowPicture;
        def.nFrameWidth = row.nFrame;
        def.nFrameColorNum = row.nFrameColor;
        def.nBitmapFontSD = row.nBitmapFontPicture;
        def.nCache = row.nCacheKind;
    }
    // Font surfaces have no row table. Apart from this flag, their definitions keep what their own
    // construction gave them.
    for (cPictureDef& def : FontSDDefs) def.bTransmit = 1;
}

// A destructor's body runs before its members are destroyed, so the threads get their Exit while
// the state they share still exists.
cGlobals::~cGlobals()
{
    // In shutdown's order; each returns at once when it holds no thread.
    thLoadStage.Exit();
    thPause.Exit();
    thRanking.Exit();
    thGame.Exit();
}

void LinkSharedSurfaces()
{
    for (int32_t i = 0; i < kSysPictureCount; ++i) {
        // A negative source means the picture shares nothing, and its link is set to null. Every
        // entry is written, so a repeated call replaces old links instead of adding to them.
        int32_t source = SharedSurfaceSource(i);
        // Points into a fixed array inside Globals, whose elements do not move, so the link stays
        // valid as long as Globals exists.
        DDSURFACEDATA* link = source < 0 ? nullptr : &SysBitmapSDs[source];
        // Definition and surface must carry the same link. If the source of picture 7 is 3, both
        // entries 7 point to SysBitmapSDs[3].
        BitmapFileTable[i].lpShareSD = link;
        SysBitmapSDs[i].lpShareSD = link;
    }
}
