// The show stage: the fourth stage of the world map, a walk to the right past
// invisible items that each run a few presentation commands on the hero who
// takes them: messages in every placement and mode, effects, character and
// screen effects, the screen colour, pictures, background layers, sounds and
// every kind of music. Its goal ends the story. Built from the demo stage's
// palettes that Stage holds after WriteStage.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "demo_files.h"
#include "demo_palette.h"
#include "demo_stage.h"
#include "platform/text.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"
#include "stage/stage_load.h"

namespace demo {

namespace {

constexpr int kGroundRow = kStageHeight - 2;
constexpr int kWalkRow = kGroundRow - 1;

// Palette indices of the demo stage (demo_stage.cpp).
enum : int16_t { kBlockGround = 1, kBlockEarth = 2, kBlockBrick = 4 };
enum : int16_t { kItemGoal = 2 };

// Command kinds the flow command table has no name for in the headers.
constexpr int8_t kCmdGameWait = 18;
constexpr int8_t kCmdScrColour = 33;
constexpr int8_t kCmdBackground = 34;
constexpr int8_t kCmdRunCode = 37;
constexpr int8_t kItemKindOffset = 15;
// The goal's stage clear: no next part, so the run (the story) ends here.
constexpr int32_t kClearToEnd = 3;

// Database records the show uses (demo_records.cpp, demo_sounds.cpp).
constexpr int32_t kBgmTitleOgg = 1, kBgmStageMidi = 2, kBgmWorldMapMidi = 3, kBgmOptionMidi = 4, kBgmSelectOga = 5;
constexpr int32_t kSoundCount = 4;
constexpr int32_t kScrEffectCount = 13;

// Background layers, 1-based as the background command counts them.
enum : int32_t { kBgSky = 1, kBgNight, kBgTiles, kBgHills, kBgCloudsX, kBgCloudsY, kBgGrass };
enum : int32_t { kBgShow = 0, kBgHide = 1, kBgToggle = 2 };

// Message, picture and effect placements.
enum : int32_t {
    kAtCentre = 0,
    kAboveSelf = 1,
    kBelowSelf = 2,
    kOnSelf = 3,
    kAboveHero = 4,
    kBelowHero = 5,
    kOnHero = 6,
    kScreenBlock = 7,
    kStageBlock = 8,
};
// Picture and effect placements.
enum : int32_t { kDecoCentre = 0, kDecoSelf = 1, kDecoHero = 2, kDecoScreenBlock = 3, kDecoStageBlock = 4 };
// Time modes: a halting one waits for the button, any other stays until removed.
constexpr int32_t kWaitButton = 0, kUntilRemoved = 0, kTimed = 2;

cFlowCmd ItemCmd(int8_t kind, std::vector<int32_t> params, const char* text = "")
{
    cFlowCmd c;
    c.m_nList = 1;
    c.m_nKind = static_cast<int8_t>(kind - kItemKindOffset);
    c.m_vecParam = std::move(params);
    c.m_strText = text;
    return c;
}

// The message command's parameters by name; by default a timed window of three
// seconds, fixed on the screen, its variables expanded.
struct cMsg {
    int32_t nPos = kAtCentre, nBlockX = 0, nBlockY = 0, nOfsX = 0, nOfsY = 0, bKeep = 0;
    int32_t nTimeMode = kTimed, nTenths = 30, bHalt = 0, bExpand = 1, bFixed = 1, bRefresh = 0;
    int32_t bById = 0, nId = 0, bWindow = 1, bClose = 0, nInterval = 0, bEndless = 0;
};

cFlowCmd Message(const char* text, const cMsg& m)
{
    return ItemCmd(kCmdMessage,
                   {m.nPos, m.nBlockX, m.nBlockY, m.nOfsX, m.nOfsY, m.bKeep, m.nTimeMode, m.nTenths, m.bHalt,
                    m.bExpand, m.bFixed, m.bRefresh, m.bById, m.nId, m.bWindow, m.bClose, m.nInterval, m.bEndless},
                   text);
}

// The picture command's parameters by name: the sign for three seconds at the
// screen centre, in front of the blocks.
struct cPic {
    int32_t nPicture = kSignPicture, nPos = kDecoCentre, nBlockX = 0, nBlockY = 0, nOfsX = 0, nOfsY = 0;
    int32_t nLayer = 1, nScale = 100, nTimeMode = kTimed, nTenths = 30, bHalt = 0, bFixed = 1;
    int32_t bById = 0, nId = 0, bEndless = 0;
};

cFlowCmd Picture(const cPic& p)
{
    return ItemCmd(kCmdPicture, {p.nPicture, p.nPos, p.nBlockX, p.nBlockY, p.nOfsX, p.nOfsY, p.nLayer, p.nScale,
                                 p.nTimeMode, p.nTenths, p.bHalt, p.bFixed, p.bById, p.nId, p.bEndless});
}

cFlowCmd Effect(int32_t effect, int32_t pos, int32_t blockX, int32_t blockY, int32_t scale, int32_t halt = 0)
{
    return ItemCmd(kCmdEffect, {effect, pos, blockX, blockY, 0, 0, scale, halt});
}

cFlowCmd Code(const char* text) { return ItemCmd(kCmdRunCode, {}, text); }
cFlowCmd Background(int32_t layer, int32_t mode) { return ItemCmd(kCmdBackground, {layer, mode}); }
cFlowCmd Music(int32_t bgm, int32_t loop) { return ItemCmd(kCmdBgm, {bgm, loop}); }
cFlowCmd ScreenColour(int32_t r, int32_t g, int32_t b, int32_t percent, int32_t restore, int32_t tenths,
                      int32_t pulse, int32_t repeats)
{
    return ItemCmd(kCmdScrColour, {r, g, b, percent, restore, tenths, pulse, repeats});
}

// The stations along the route: an invisible item at each, taken once.
class cRoute {
public:
    explicit cRoute(cStage& s) : m_stage(s) {}

    // A station `gap` blocks past the last one.
    void Add(int gap, std::initializer_list<cFlowCmd> cmds)
    {
        m_nX += gap;
        cItemDef it;
        it.m_strName = "Show";
        it.m_nSheet = kSheetItem;
        it.m_nChip = 5;
        it.m_bInvisible = 1;
        it.m_nTakeKind = kTakeOnce;
        it.m_bTakeMessage = 0;
        it.m_vecCmd.assign(cmds);
        m_stage.m_vecItemPal.push_back(it);
        const int16_t index = static_cast<int16_t>(m_stage.m_vecItemPal.size() - 1);
        m_stage.m_vecItemPlace.push_back(Placed(m_stage.m_vecItemPal, index, m_nX, kWalkRow));
    }
    int X() const { return m_nX; }

private:
    cStage& m_stage;
    int m_nX = 4;
};

void AddMessages(cRoute& r)
{
    // On the way the music changes through its kinds: Ogg once, MIDI of
    // several tracks looping, Ogg under an unknown extension looping, MIDI
    // once, and the stage's own MIDI looping again.
    // A halting message waits for the button and opens with a growing frame;
    // the one after it continues the sequence (no opening, no start sound).
    r.Add(2, {Music(kBgmTitleOgg, 0), Code("S1 = 42"), Code("S3 = -7"),
              Message(SJ("ようこそ、ショーへ！\n"
                         "#S1 / #S1_4. / #S1_4Z. / #S1_4P. / #S3_3Z.\n"
                         "#C0 #C1001 #X5 stay as they are"),
                      {.nTimeMode = kWaitButton, .bHalt = 1}),
              Message("This one follows: no opening.\nFrames so far: C1=#C1.",
                      {.nTimeMode = kWaitButton, .bHalt = 1, .bWindow = 0})});
    // Timed texts around the hero and at block positions of the screen (one
    // pushed back onto it) and of the stage.
    r.Add(3, {Music(kBgmWorldMapMidi, 1), Message("above the hero", {.nPos = kAboveHero, .nTenths = 15, .bFixed = 0}),
              Message("below the hero", {.nPos = kBelowHero, .nTenths = 15, .bFixed = 0}),
              Message("screen block 1,2", {.nPos = kScreenBlock, .nBlockX = 1, .nBlockY = 2, .nTenths = 15}),
              Message("kept on the screen",
                      {.nPos = kScreenBlock, .nBlockX = 19, .nBlockY = 2, .bKeep = 1, .nTenths = 15}),
              Message("stage block", {.nPos = kStageBlock, .nBlockX = r.X() + 6, .nBlockY = 6, .nTenths = 15,
                                      .bFixed = 0})});
    // Placed at the taker (the hero here), beside the hero's own.
    r.Add(9, {Music(kBgmSelectOga, 1), Message("above itself", {.nPos = kAboveSelf, .nOfsX = -150, .nTenths = 20}),
              Message("on itself", {.nPos = kOnSelf, .nOfsX = -150, .nTenths = 20, .bWindow = 0}),
              Message("below itself", {.nPos = kBelowSelf, .nOfsX = -150, .nTenths = 20, .bFixed = 0}),
              Message("on the hero", {.nPos = kOnHero, .nOfsX = 150, .nTenths = 20, .bWindow = 0}),
              Message("left behind in the stage", {.nPos = kAtCentre, .nOfsY = -120, .bFixed = 0})});
    // A counter by id that refreshes S4 (the hero counts it up), then the same
    // id with another text (replaced in place), one of the same size (updated)
    // and closed; closing an id that is not shown does nothing.
    auto counter = [](const char* text, int32_t interval) {
        return Message(text, {.nPos = kScreenBlock, .nBlockX = 1, .nBlockY = 5, .nTimeMode = kUntilRemoved,
                              .bRefresh = 1, .bById = 1, .nId = 7, .nInterval = interval, .bEndless = 1});
    };
    r.Add(3, {Music(kBgmOptionMidi, 0), counter("S4 counts #S4_6Z.", 10)});
    r.Add(3, {counter("S4 counts on: #S4_6Z.", 10)});
    r.Add(3, {counter("S4 counts on! #S4_6Z.", 5)});
    r.Add(3, {Music(kBgmStageMidi, 1), Message("", {.bById = 1, .nId = 7, .bClose = 1}),
              Message("", {.bById = 1, .nId = 9, .bClose = 1})});
    // A timed halt of a second, then a game wait of half a second.
    r.Add(3, {Message("The game holds for a second.", {.nTenths = 10, .bHalt = 1}), ItemCmd(kCmdGameWait, {5})});
}

void AddEffects(cRoute& r)
{
    // The spark in every placement and size, one of them holding the game
    // while it plays; the next station clears whatever is left.
    r.Add(3, {Effect(kSparkEffect, kDecoCentre, 0, 0, 100), Effect(kSparkEffect, kDecoSelf, 0, 0, 150),
              Effect(kSparkEffect, kDecoHero, 0, 0, 200), Effect(kSparkEffect, kDecoScreenBlock, 2, 3, 100),
              Effect(kSparkEffect, kDecoStageBlock, r.X() + 8, 8, 300),
              Effect(kSparkEffect, kDecoCentre, 0, -2, 400, 1)});
    r.Add(1, {Effect(kSparkEffect, kDecoHero, 0, 0, 100), Effect(0, 0, 0, 0, 0)});
}

// Each screen effect in turn, forward, backward or there and back, one of
// them repeating; each starts a character effect on the hero and a sound, and
// the background layers change on the way.
void AddScreenEffects(cRoute& r)
{
    // Character effects the demo stage does not use (record numbers).
    const int32_t charaEffects[kScrEffectCount] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16};
    const cFlowCmd backdrops[kScrEffectCount] = {
        Background(kBgNight, kBgShow), Background(kBgNight, kBgHide),  Background(kBgTiles, kBgShow),
        Background(kBgHills, kBgHide), Background(kBgGrass, kBgToggle), Background(kBgTiles, kBgHide),
        Background(kBgHills, kBgShow), Background(kBgGrass, kBgToggle), Background(kBgSky, kBgHide),
        Background(kBgCloudsY, kBgShow), Background(kBgSky, kBgShow),  Background(kBgCloudsY, kBgToggle),
        Background(kBgCloudsX, kBgToggle)};
    for (int32_t k = 0; k < kScrEffectCount; ++k) {
        const int32_t playMode = k % 3;
        cFlowCmd sound = ItemCmd(kCmdSound, {1 + k % kSoundCount});
        sound.m_bSoundOnScreen = static_cast<int8_t>(k % 2);
        r.Add(3, {ItemCmd(kCmdScrEffect, {k + 1, playMode, k == 3 ? 1 : 0}),
                  ItemCmd(kCmdCharaEffect, {charaEffects[k], playMode, 0}), sound, backdrops[k]});
        // Meanwhile the screen turns toward blue in a second, back again,
        // then pulses red three times.
        if (k == 1) r.Add(1, {ScreenColour(0, 64, 255, 60, 0, 10, 0, 0)});
        if (k == 5) r.Add(1, {ScreenColour(0, 0, 0, 0, 1, 10, 0, 0)});
        if (k == 9) r.Add(1, {ScreenColour(255, 0, 0, 50, 0, 3, 1, 3)});
    }
    r.Add(3, {ItemCmd(kCmdScrEffect, {0, 0, 0}), Background(kBgCloudsX, kBgToggle)});
}

void AddPictures(cRoute& r)
{
    r.Add(4, {Picture({.nScale = 100}), Picture({.nPos = kDecoSelf, .nLayer = 0, .nScale = 50, .bFixed = 0}),
              Picture({.nPos = kDecoHero, .nOfsY = -80, .nScale = 150, .nTenths = 15}),
              Picture({.nPos = kDecoScreenBlock, .nBlockX = 15, .nBlockY = 1, .nTimeMode = kUntilRemoved, .bById = 1,
                       .nId = 3, .bEndless = 1}),
              Picture({.nPos = kDecoStageBlock, .nBlockX = r.X() + 12, .nBlockY = 9, .nLayer = 0, .nTenths = 100,
                       .bFixed = 0})});
    // The picture of id 3 replaced by a smaller one, then removed.
    r.Add(4, {Picture({.nPos = kDecoScreenBlock, .nBlockX = 16, .nBlockY = 1, .nScale = 50,
                       .nTimeMode = kUntilRemoved, .bById = 1, .nId = 3, .bEndless = 1})});
    r.Add(4, {Picture({.nPicture = 0, .bById = 1, .nId = 3})});
    // A picture that holds the game until the button, one that holds it a
    // second, then every picture removed.
    r.Add(3, {Picture({.nOfsY = -100, .nTimeMode = kWaitButton, .bHalt = 1}),
              Picture({.nOfsY = 100, .nScale = 200, .nTenths = 10, .bHalt = 1})});
    r.Add(3, {Picture({.nPicture = 0})});
}

// Sky, a night sky shown later over it, a tiled picture fixed to the screen,
// hills at half the ground's speed across and a quarter up and down, clouds
// drifting left and clouds drifting up, grass in front of the objects.
void AddBackgrounds(cStage& s)
{
    auto layer = [](int32_t front, const char* picture) {
        cBackground bg;
        bg.SetDefault();
        bg.m_bShow = 1;
        bg.m_nLayer = front;
        bg.m_dScrollX = bg.m_dScrollY = 1;
        if (picture) bg.m_strPicture = picture;
        return bg;
    };
    cBackground sky = layer(0, nullptr);
    sky.m_bFill = 1;
    sky.m_nFillColour = kSky;
    cBackground night = sky;
    night.m_nFillColour = kNight;
    night.m_bShow = 0;
    cBackground tiles = layer(0, kSignFile);
    tiles.m_dScrollX = tiles.m_dScrollY = 0;
    tiles.m_bShow = 0;
    cBackground hills = layer(0, kBgFarFile);
    hills.m_dScrollX = 0.5;
    hills.m_dScrollY = 0.25;
    cBackground cloudsX = layer(0, kBgCloudFile);
    cloudsX.m_bAutoX = 1;
    cloudsX.m_dScrollX = 0.5;
    cBackground cloudsY = layer(0, kBgCloudFile);
    cloudsY.m_bAutoY = 1;
    cloudsY.m_dScrollY = -0.5;
    cloudsY.m_bShow = 0;
    cBackground grass = layer(1, kBgFrontFile);
    s.m_vecBackground = {sky, night, tiles, hills, cloudsX, cloudsY, grass};
}

// The demo hero without its stage's greeting and opening messages and its
// backdrop button; it counts S4 up every frame.
cCharaDef ShowHero(const cCharaDef& demoHero)
{
    cCharaDef hero = demoHero;
    std::erase_if(hero.m_vecFlow, [](const cFlow& f) {
        return std::any_of(f.m_vecCmd.begin(), f.m_vecCmd.end(), [](const cFlowCmd& c) {
            return c.m_nKind == kCmdMessage || c.m_nKind == kCmdBackground;
        });
    });
    cFlow count;
    count.SetDefault();
    cFlowCmd code;
    code.m_nKind = kCmdRunCode;
    code.m_strText = "S4 = S4 + 1";
    count.m_vecCmd.push_back(code);
    hero.m_vecFlow.push_back(count);
    hero.m_nX = 3;
    hero.m_nY = kWalkRow;
    return hero;
}

void PlaceShowBlocks(cStage& s, int width)
{
    auto put = [&](int16_t block, int x, int y) { s.m_vecBlockPlace.push_back(Placed(s.m_vecBlockPal, block, x, y)); };
    for (int x = 0; x < width; ++x) {
        put(kBlockGround, x, kGroundRow);
        put(kBlockEarth, x, kGroundRow + 1);
    }
    for (int y = 0; y < kGroundRow; ++y) {
        put(kBlockBrick, 0, y);
        put(kBlockBrick, width - 1, y);
    }
}

}  // namespace

bool WriteShowStage()
{
    if (!WriteStage()) return false;
    cStage& s = Stage;
    const cCharaDef hero = ShowHero(s.m_vecCharaPlace.front());
    s.m_strName = kShowName;
    s.m_nTimeLimit = 300;
    s.m_vecBlockPlace.clear();
    s.m_vecCharaPlace.assign(1, hero);
    s.m_vecItemPlace.clear();
    AddBackgrounds(s);
    cRoute route(s);
    AddMessages(route);
    AddEffects(route);
    AddScreenEffects(route);
    AddPictures(route);
    route.Add(4, {Message(SJ("おしまい。ゴールで物語が終わります"), {.nTimeMode = kWaitButton, .bHalt = 1})});
    // The goal's clear asks for no next stage: the story ends with it.
    cItemDef& goal = s.m_vecItemPal[kItemGoal];
    goal.m_vecCmd.back().m_vecParam[0] = kClearToEnd;
    s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kItemGoal, route.X() + 4, kWalkRow));
    // Three blocks of ground past the goal, then the wall.
    s.m_nWidth = route.X() + 8;
    s.m_nScrollExtraX = std::max((s.m_nWidth + 20) * 32 - 640, 0);
    PlaceShowBlocks(s, s.m_nWidth);
    s.Validate();
    if (!MakeProjectFolders(kShowStageFile) || !s.SaveFile(kShowStageFile)) {
        std::fprintf(stderr, "make-demo: cannot write %s\n", kShowStageFile);
        return false;
    }
    return true;
}

}  // namespace demo

namespace demo {

bool WriteShowKeyTimeline()
{
    // Right is held throughout. Z closes the opening message (it holds the
    // game from frame 195) as soon as its guard allows, then the message that
    // follows it, the picture that waits for the button and the last message.
    const char* text =
        "1 Right down\n"
        "207 Z down\n"
        "210 Z up\n"
        "222 Z down\n"
        "225 Z up\n"
        "1318 Z down\n"
        "1321 Z up\n"
        "1465 Z down\n"
        "1468 Z up\n";
    return WriteProjectFile(kShowKeyTimelineFile, text);
}

}  // namespace demo
