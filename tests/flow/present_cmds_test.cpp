// The presentation commands that do not halt: messages by id, effects and
// their placement, pictures and their three lists, backgrounds, and the sound
// and music requests as the main window receives them.
#include "flow/present_cmds.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "../objects/scene_fixture.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "base/random.h"
#include "flow/cmd_handlers.h"
#include "flow/flow_run.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/chara.h"
#include "objects/item_cmds.h"
#include "objects/player.h"
#include "platform/msgqueue.h"
#include "platform/text.h"
#include "project/database.h"
#include "project/effect_tables.h"
#include "project/patterns.h"
#include "project/record_default.h"
#include "project/save_data.h"
#include "shell/main_wnd.h"
#include "stage/edmove.h"

namespace {

// Item lists number their commands on a scale of their own. This is the kind the item-list test
// below gives to its message commands, together with m_nList = 1.
constexpr int8_t kItemCmdMessage = 4;

// Fields not named here keep the cFlowCmd defaults, and the parameter list is not padded, so a
// caller has to pass as many values as its command reads. The sound test depends on one of those
// defaults: m_bSoundOnScreen is on unless it is cleared.
cFlowCmd Cmd(int8_t kind, std::vector<int32_t> params, const char* text = "")
{
    cFlowCmd c;
    c.m_nKind = kind;
    c.m_vecParam = std::move(params);
    c.m_strText = text;
    return c;
}

// A plain message: screen centre, waiting for a button, not halting; by id
// when id is not 0, closing it with close.
cFlowCmd Message(const char* text, int32_t id = 0, int32_t close = 0)
{
    // Slot 12 switches the id in slot 13 on, and slot 15 asks for closing. With id 0 slot 12 stays
    // 0, so a close request then names no text; the message test expects such a command to show
    // its text.
    std::vector<int32_t> p(18, 0);
    p[12] = id != 0;
    p[13] = id;
    p[15] = close;
    return Cmd(kCmdMessage, p, text);
}

// What the main window was sent, in order: (message, wParam, lParam).
struct cSent {
    UINT msg;
    WPARAM w;
    LPARAM l;
    // The defaulted comparison lets a whole vector of requests be checked with one EXPECT_EQ,
    // order included.
    bool operator==(const cSent&) const = default;
};
// Global because the window procedure that fills it is a lambda without captures, which cannot
// reach the fixture. SetUp empties it for each test.
std::vector<cSent> gSent;

// Sets up graphics, a scene, a few effect and picture records and a recording main window, then
// lets the tests call the command bodies directly. Most of this lives in globals, so whatever
// SetUp or a test puts there has to be taken out again.
class PresentCmds : public demotest::MakeDemoTest {
protected:
    void SetUp() override
    {
        MakeDemoTest::SetUp();
        m_gfx = std::make_unique<demotest::DemoGraphics>(gfxtest::Mode::kDD32);
        ASSERT_TRUE(m_gfx->m_bOk);
        ASSERT_TRUE(m_gfx->LoadFilePictures());
        ASSERT_TRUE(m_gfx->CreateRuntimeFonts());
        m_scene = std::make_unique<objtest::cTestScene>();
        m_scene->m_scene.m_vStageVar.assign(1000, 0);
        SaveData.m_vCommonVar.assign(1001, 0);
        // A 64 x 32 effect of two frames, 2 and 3 tenths long.
        cEffectRec wide;
        wide.SetDefault();
        wide.m_nCellW = 64;
        wide.m_nCellH = 32;
        wide.m_vecFrame.assign(2, MakeDefaultRecord<cEffectFrameRec>());
        wide.m_vecFrame.At(0).m_nTime = 2;
        wide.m_vecFrame.At(1).m_nTime = 3;
        cEffectRec none;
        none.SetDefault();
        // Record 0 is a filler, which makes the wide effect number 1. The patterns are built only
        // once both records are in place.
        Database.m_vecEffect = {none, wide};
        BuildEffectPatterns(EffectPatterns);
        // Record 1 names a picture that loads and record 2 one that does not, for the load failure
        // test.
        Database.m_vecPicture.assign(3, cPictureRec{});
        Database.m_vecPicture.At(1).m_strFile = "bmp\\Sign.bmp";
        Database.m_vecPicture.At(2).m_strFile = "bmp\\NoSuchSign.bmp";
        m_chara.m_nId = 5;
        gSent.clear();
        m_oldMain = hWndMain;
        // Only the sound and music messages are kept, so other window traffic such as creation
        // cannot upset the expected lists. The previous handle is saved first because TearDown
        // puts it back.
        hWndMain = CreateWindowPlat("PresentMain", "", [](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            if (msg == WM_USER_PLAY_SE || msg == WM_USER_BGM) gSent.push_back({msg, w, l});
            return 0;
        });
    }
    // Order matters: the scene's objects go before the surfaces, since a text holds a pointer into
    // Off_Msg. The surfaces are released before their lists are cleared, and the scene goes before
    // the graphics it was created after.
    void TearDown() override
    {
        DestroyWindow(hWndMain);
        hWndMain = m_oldMain;
        m_scene->m_scene.m_lstMsgText.clear();
        m_scene->m_scene.m_lstEffect.clear();
        m_scene->m_scene.m_lstPicture.clear();
        DDReleaseSurfaceList(Off_Msg);
        Off_Msg.clear();
        Off_MsgInfo.clear();
        DDReleaseSurfaceList(PictureSDs);
        PictureSDs.clear();
        PictureSDInfo.clear();
        Database.m_vecEffect.clear();
        Database.m_vecPicture.clear();
        EffectPatterns.clear();
        Stage.m_vecBackground.clear();
        Heroes.clear();
        m_scene.reset();
        m_gfx.reset();
        MakeDemoTest::TearDown();
    }
    cSceneGame& Scene() { return m_scene->m_scene; }
    std::list<cMsgText>& Texts() { return Scene().m_lstMsgText; }
    // The ids in list order, where 0 stands for a text shown without an id.
    std::vector<int32_t> TextIds()
    {
        std::vector<int32_t> ids;
        for (const cMsgText& m : Texts()) ids.push_back(m.m_nMsgId);
        return ids;
    }
    // Finds a surface by address, not by content, and returns its position in Off_Msg. A pointer
    // to no current entry gives -1, which can never match the positions counted from 0 in the
    // message test.
    static int32_t SurfaceAt(const DDSURFACEDATA* sd)
    {
        int32_t n = 0;
        for (const DDSURFACEDATA& s : Off_Msg) {
            if (&s == sd) return n;
            ++n;
        }
        return -1;
    }

    std::unique_ptr<demotest::DemoGraphics> m_gfx;
    std::unique_ptr<objtest::cTestScene> m_scene;
    cChara m_chara;
    HWND m_oldMain = nullptr;
};

// Each case starts from texts 1, 2 and 3 and runs one more command. The outcome depends on whether
// the id is shown and whether the new text has the old size: an equal size reuses the entry,
// another size makes a new one at the same position.
TEST_F(PresentCmds, MessagesByIdCloseUpdateOrReplaceInTheirPlace)
{
    struct Case {
        const char* name;
        cFlowCmd cmd;
        std::vector<int32_t> ids;
        bool sameEntry;  // the middle entry is the one shown before
        const char* middleText;
    } cases[] = {
        {"closing an id not shown", Message("", 9, 1), {1, 2, 3}, true, "BBBB"},
        {"same size: in place", Message("CCCC", 2), {1, 2, 3}, true, "CCCC"},
        {"another size: at the same place", Message("CCCCCCCC", 2), {1, 2, 3}, false, "CCCCCCCC"},
        {"closing a shown id", Message("", 2, 1), {1, 3}, false, "DDDD"},
        {"close without an id shows it", Message("EEEE", 0, 1), {1, 2, 3, 0}, true, "BBBB"},
    };
    for (Case& c : cases) {
        // Only the texts are cleared here, not Off_Msg. The check for exactly three surfaces
        // further down therefore also proves that none were left over from the case before.
        Texts().clear();
        const char* texts[] = {"AAAA", "BBBB", "DDDD"};
        for (int32_t id = 1; id <= 3; ++id) {
            cFlowCmd show = Message(texts[id - 1], id);
            CmdMessageBody(m_chara, show, 0);
        }
        // A std::list entry keeps its address while others come and go, so this pointer can tell
        // an updated entry from a new one.
        const cMsgText* middle = &*std::next(Texts().begin());
        const int32_t surfaces = Off_Msg.Count();
        ASSERT_EQ(surfaces, 3);

        CmdMessageBody(m_chara, c.cmd, 0);
        EXPECT_EQ(TextIds(), c.ids) << c.name;
        EXPECT_EQ(Off_Msg.Count(), static_cast<int32_t>(Texts().size())) << c.name;
        const cMsgText& now = *std::next(Texts().begin());
        // Addresses are compared only where the entry must survive. After a replacement the old
        // entry is gone and its memory may be reused, so a comparison would prove nothing.
        if (c.sameEntry) {
            EXPECT_EQ(&now, middle) << c.name;
        }
        EXPECT_EQ(now.m_strText, c.middleText) << c.name;
        // The width has to follow the new text, which matters most for CCCCCCCC taking the place
        // of BBBB.
        EXPECT_EQ(now.m_nW, cMsgText::Measure(c.middleText).cx) << c.name;
        // Every text keeps the surface at its own place in Off_Msg.
        int32_t n = 0;
        for (const cMsgText& m : Texts()) EXPECT_EQ(SurfaceAt(m.m_pSD), n++) << c.name;
    }
}

// Whether a text opens its window depends on what ran before it: m_bMsgDone of the current flow
// run, or the position in the item list when there is no flow.
TEST_F(PresentCmds, AMessageContinuesTheFlowsOrTheItemListsSequence)
{
    // A button-wait text opens its window only at the start of a sequence.
    cFlowRun flow;
    Scene().m_pCurFlowRun = &flow;
    for (int32_t done : {0, 1}) {
        flow.m_bMsgDone = done;
        cFlowCmd msg = Message("FLOW");
        CmdMessage(m_chara, msg);
        EXPECT_EQ(Texts().back().m_bOpening, !done) << done;
    }
    // The flow run is a local of this test, so the scene must not keep its address. The item part
    // below also has to run without a current flow.
    Scene().m_pCurFlowRun = nullptr;

    Texts().clear();
    cPlayer& hero = Heroes.emplace_back();
    hero.m_nHp = 1;
    cFlowCmd item = Message("ITEM");
    item.m_nList = 1;
    item.m_nKind = kItemCmdMessage;
    std::vector<cFlowCmd> list = {item, item};
    // Running the same list twice shows that every run is a new sequence. Texts without an id are
    // added and not replaced, so the count goes 2, 4, and the last two entries belong to the run
    // just made.
    for (int run = 0; run < 2; ++run) {
        RunItemCmds(hero, list);
        ASSERT_EQ(Texts().size(), 2u * (run + 1));
        EXPECT_EQ(std::prev(Texts().end(), 2)->m_bOpening, 1) << run;
        EXPECT_EQ(Texts().back().m_bOpening, 0) << run;
    }
}

// The size is scaled before placing: 150 percent of 64 x 32 gives 96 x 48, so centring takes off
// 48 and 24. In mode 0 x is camera 400 + half screen 320 - 48 + 5 dots = 677, and y is 320 + 240 -
// 24 + 7 = 543. Modes 3 and 4 put the top left corner on a block, without centring, and mode 4
// ignores the camera. Unknown modes fall back to the screen centre.
TEST_F(PresentCmds, EffectsAreScaledInTheCommandAndPlacedByMode)
{
    Scene().m_scrollX.m_dCamPos = 400.5;  // map dots; the placement uses whole dots
    // Right and bottom are inclusive, so 100 to 131 is 32 dots wide. Half the sprite size added to
    // the left edge gives the centre, 116, that mode 1 uses.
    m_chara.m_rcScreen = {100, 50, 131, 81};
    m_chara.m_nSprW = m_chara.m_nSprH = 32;
    cPlayer& hero = Heroes.emplace_back();
    hero.m_rcScreen = {200, 60, 231, 91};
    hero.m_nSprW = hero.m_nSprH = 32;
    struct Case {
        int32_t mode;
        int32_t x, y;
    } cases[] = {
        {0, 400 + 320 - 48 + 5, 320 + 240 - 24 + 7},  // the screen centre
        {1, 100 + 16 + 400 - 48 + 5, 50 + 16 + 320 - 24 + 7},
        {2, 200 + 16 + 400 - 48 + 5, 60 + 16 + 320 - 24 + 7},
        {3, 400 + 2 * 32 + 5, 3 * 32 + 320 + 7},    // a screen block
        {4, (2 + 10) * 32 + 5, (3 + 10) * 32 + 7},  // a stage block past the margin
        {7, 400 + 320 - 48 + 5, 320 + 240 - 24 + 7},
        {-1, 400 + 320 - 48 + 5, 320 + 240 - 24 + 7},
    };
    for (const Case& c : cases) {
        Scene().m_lstEffect.clear();
        // In order: effect record, mode, block x and y, dot x and y, and the size in percent. The
        // blocks 2 and 3 count only in modes 3 and 4, while the dots 5 and 7 are added in every
        // mode.
        cFlowCmd cmd = Cmd(kCmdEffect, {1, c.mode, 2, 3, 5, 7, 150, 0});
        CmdEffect(m_chara, cmd);
        ASSERT_EQ(Scene().m_lstEffect.size(), 1u) << c.mode;
        const cEffectObj& e = Scene().m_lstEffect.back();
        EXPECT_EQ(e.m_nW, 96) << c.mode;
        EXPECT_EQ(e.m_nH, 48) << c.mode;
        EXPECT_EQ(e.m_bStretched, 1) << c.mode;
        EXPECT_EQ(e.m_dX, c.x) << c.mode;
        EXPECT_EQ(e.m_dY, c.y) << c.mode;
    }
    // Halves go by shift: an odd size rounds the offset down.
    EXPECT_EQ(EffectPosition(97, 49, m_chara, 0, 0, 0, 0, 0).nX, 400 + 320 - 48);
    // Without a hero mode 2 is the centre.
    Heroes.clear();
    EXPECT_EQ(EffectPosition(96, 48, m_chara, 2, 0, 0, 0, 0).nX, 400 + 320 - 48);
    // Record 0 shows nothing and empties the effect list instead.
    cFlowCmd clear = Cmd(kCmdEffect, {0, 0, 0, 0, 0, 0, 100, 0});
    CmdEffect(m_chara, clear);
    EXPECT_TRUE(Scene().m_lstEffect.empty());
}

// Every case starts with layer 1 hidden and layer 2 shown. Operation 0 shows, 1 hides and 2
// toggles; 5 is no operation and changes nothing. Layers 0, 3 and -1 lie outside the two that
// exist and are ignored.
TEST_F(PresentCmds, BackgroundLayersAreOneBasedAndShownHiddenOrToggled)
{
    struct Case {
        int32_t layer, op;
        std::vector<int32_t> shown;
    } cases[] = {
        {0, 0, {0, 1}},  {3, 0, {0, 1}},  {-1, 0, {0, 1}}, {1, 0, {1, 1}},
        {2, 1, {0, 0}},  {2, 2, {0, 0}},  {1, 2, {1, 1}},  {1, 5, {0, 1}},
    };
    for (const Case& c : cases) {
        Stage.m_vecBackground.assign(2, cBackground{});
        Stage.m_vecBackground[1].m_bShow = 1;
        cFlowCmd cmd = Cmd(34, {c.layer, c.op});
        CmdBackground(m_chara, cmd);
        const std::vector<int32_t> shown = {Stage.m_vecBackground[0].m_bShow, Stage.m_vecBackground[1].m_bShow};
        EXPECT_EQ(shown, c.shown) << c.layer << " " << c.op;
    }
}

// A picture is spread over three lists matched by position: the scene's object, its surface and
// the surface's info. An insertion, replacement or removal has to touch all three at the same
// place, or later pictures would draw with another one's surface.
TEST_F(PresentCmds, AMissingPictureLeavesTheListsAsTheyWereAndTheNextDrawsItsOwnSurface)
{
    // Builds a picture command with an optional id, as Message does for texts. Record 0 turns it
    // into a removal: of the picture with that id, or of all pictures when the id is 0.
    auto picture = [](int32_t record, int32_t id) {
        std::vector<int32_t> p(15, 0);
        p[0] = record;
        p[7] = 100;  // scale
        p[8] = 2;    // timed
        p[9] = 10;
        p[12] = id != 0;
        p[13] = id;
        return Cmd(kCmdPicture, p);
    };
    // Compares lengths only; that the positions agree is checked separately on the replaced entry.
    auto inStep = [this] {
        return PictureSDs.size() == Scene().m_lstPicture.size() && PictureSDInfo.size() == PictureSDs.size();
    };
    cFlowCmd sign = picture(1, 0);
    CmdShowPicture(m_chara, sign);
    ASSERT_EQ(Scene().m_lstPicture.size(), 1u);
    cFlowCmd missing = picture(2, 0);
    CmdShowPicture(m_chara, missing);
    EXPECT_NE(env_->Log().find(SJ("bmp\\NoSuchSign.bmp 読み込み失敗！")), std::string::npos) << env_->Log();
    EXPECT_EQ(Scene().m_lstPicture.size(), 1u);
    EXPECT_TRUE(inStep());

    // By id: the replacement takes the first one's place in all three lists.
    cFlowCmd tagged = picture(1, 4);
    CmdShowPicture(m_chara, tagged);
    // A further picture without an id puts the tagged one in the middle. A replacement wrongly
    // appended at the end would then show up.
    CmdShowPicture(m_chara, sign);
    cFlowCmd retagged = picture(1, 4);
    retagged.m_vecParam[7] = 50;
    CmdShowPicture(m_chara, retagged);
    ASSERT_TRUE(inStep());
    ASSERT_EQ(PictureSDs.size(), 3u);
    const cPictureObj& replaced = *std::next(Scene().m_lstPicture.begin());
    EXPECT_EQ(replaced.m_nId, 4);
    // The surface keeps the file's own size and only the object is scaled, so its width is half
    // that of the surface.
    EXPECT_EQ(replaced.m_nW, PercentOf(std::next(PictureSDs.begin())->nWidth, 50));
    EXPECT_STREQ(std::next(PictureSDInfo.begin())->szFile, "bmp\\Sign.bmp");
    // Scaled under DirectDraw without stretching in video memory: system memory.
    EXPECT_EQ(std::next(PictureSDInfo.begin())->nDDMemType, 1);
    // The first picture is shown at 100 percent and needs no stretching, so its memory type stays
    // 0.
    EXPECT_EQ(PictureSDInfo.begin()->nDDMemType, 0);

    cFlowCmd removeTagged = picture(0, 4);
    CmdShowPicture(m_chara, removeTagged);
    EXPECT_EQ(Scene().m_lstPicture.size(), 2u);
    EXPECT_TRUE(inStep());
    cFlowCmd removeAll = picture(0, 0);
    CmdShowPicture(m_chara, removeAll);
    EXPECT_TRUE(Scene().m_lstPicture.empty());
    EXPECT_TRUE(PictureSDs.empty());
    EXPECT_TRUE(PictureSDInfo.empty());
}

// Seven of the values are stored as given. The sixth, the duration, is converted: 3 becomes 18
// frames, six for each unit.
TEST_F(PresentCmds, TheScreenColourTakesTheCommandsEightParametersInOrder)
{
    cFlowCmd tint = Cmd(33, {255, 16, 32, 50, 0, 3, 1, 2});
    CmdScreenColor(m_chara, tint);
    const cScreenColor& c = Scene().m_scrColor;
    EXPECT_EQ((std::vector<int32_t>{c.m_nRed, c.m_nGreen, c.m_nBlue, c.m_nPercent, c.m_bRestore, c.m_nFrames,
                                    c.m_bPulse, c.m_nRepeats}),
              (std::vector<int32_t>{255, 16, 32, 50, 0, 18, 1, 2}));
    EXPECT_EQ(c.m_bActive, 1);
}

// Four sound requests and one music request should arrive out of six calls, because the on-screen
// sound is dropped while the character is off screen and number 0 sends nothing. The sound number
// is sent with 16 added, so 3 arrives as 19. 0x10004 is cut to its low 16 bits, 4, and arrives as
// 20.
TEST_F(PresentCmds, SoundsAndMusicReachTheMainWindowInTheOrderTheyRan)
{
    m_chara.m_bOnScreen = 0;
    cFlowCmd sound = Cmd(kCmdSound, {3});
    sound.m_bSoundOnScreen = 0;
    cFlowCmd onScreenOnly = Cmd(kCmdSound, {2});
    cFlowCmd none = Cmd(kCmdSound, {0});
    none.m_bSoundOnScreen = 0;
    cFlowCmd wide = Cmd(kCmdSound, {0x10004});  // a sound number is 16 bits
    wide.m_bSoundOnScreen = 0;
    cFlowCmd music = Cmd(kCmdBgm, {2, 1});
    CmdPlaySound(m_chara, sound);
    CmdPlayBgm(m_chara, music);
    CmdPlaySound(m_chara, onScreenOnly);
    CmdPlaySound(m_chara, none);
    CmdPlaySound(m_chara, wide);
    m_chara.m_bOnScreen = 1;
    CmdPlaySound(m_chara, onScreenOnly);
    const std::vector<cSent> expected = {
        {WM_USER_PLAY_SE, 16 + 3, 0}, {WM_USER_BGM, 4, 2}, {WM_USER_PLAY_SE, 16 + 4, 0}, {WM_USER_PLAY_SE, 16 + 2, 0}};
    EXPECT_EQ(gSent, expected);
    // The loop flag, the music command's second parameter, is also kept in the save data.
    EXPECT_EQ(SaveData.m_bBgmLoop, 1);
}

// Every command an item can carry runs the same body whether a flow step sends
// it through the command table or an item list runs it on its taker.
TEST_F(PresentCmds, FlowAndItemCommandsReachTheSameBodies)
{
    enum class eRoute { kFlow, kItem };
    // The demo project's animation sets are put back at the end. The checks below are all EXPECT,
    // not ASSERT, so a failure cannot leave the test before that happens.
    const auto keepAnimeSets = Database.m_vecAnimeSet;
    Database.m_vecAnimeSet.assign(3, cAnimeSetRec{});
    // Two motions let the check tell that set 2 was really loaded and not just its number stored.
    Database.m_vecAnimeSet.At(2).m_vecMotion.resize(2);
    AnimePatterns.resize(1);
    Database.m_vecCharaEffect.assign(2, MakeDefaultRecord<cCharaEffectRec>());
    Database.m_vecScrEffect.assign(2, MakeDefaultRecord<cScrEffectRec>());
    // The tables are built after the work copies, and the copies after the records. The end of the
    // test repeats the same order with empty records, so nothing stale stays behind.
    Database.MakeEffectWorkCopies();
    BuildCharaEffectTables(CharaEffectRt0, CharaEffectRt1);
    BuildScrEffectTables(ScrEffectRt0, ScrEffectRt1);
    std::vector<int32_t> picture(15, 0);
    picture[0] = 1;
    picture[7] = 100;
    std::vector<int32_t> targetSelf(16, 0);
    targetSelf[1] = 1;  // slot 0 := the runner itself
    cFlowCmd warp = Cmd(0, {});
    warp.m_spMove.Reset();
    // Relative to the hero's left edge at 400, the 8 dots below give the 408 that the check looks
    // for.
    warp.m_spMove->m_nCoordMode = 5;  // by coordinates, relative
    warp.m_spMove->m_nTargetDotX = 8;
    using Self = std::remove_reference_t<decltype(*this)>;
    using Check = bool (*)(Self&, cPlayer&);
    // One command and how to see that it worked. The checks are plain function pointers, so they
    // receive the fixture and the hero as arguments. itemResult matters on the item route alone,
    // and only the killing command expects something other than going on.
    struct Case {
        const char* what;
        int8_t flowKind;
        std::vector<int32_t> params;
        Check check;
        int32_t itemResult = kItemGoOn;
    } const cases[] = {
        {"warp", kCmdWarp, {}, [](Self&, cPlayer& h) { return h.m_rcPos.left == 408; }},
        {"set target", kCmdSetTarget, targetSelf,
         [](Self&, cPlayer& h) { return h.m_vTarget.InRange(0) && h.m_vTarget[0] == &h; }},
        {"status operation 2", 23, {0, 1, 1}, [](Self&, cPlayer& h) { return h.m_Def.m_bTransparent == 1; }},
        {"status operation 2 kills", 23, {0, 0, 0}, [](Self&, cPlayer& h) { return h.m_nHp == 0; },
         kItemTakerDies},
        {"vanish a group", 24, {0, 1, 1},
         [](Self& t, cPlayer&) { return t.m_chara.m_bForceDeath == 1 && t.Scene().m_bDeathCheck == 1; }},
        {"change graphic", kCmdGraphic, {3, 300, -2}, [](Self&, cPlayer& h) { return h.m_Def.m_nChip == 300; }},
        {"change anime set", kCmdAnimeSet, {2},
         [](Self&, cPlayer& h) { return h.m_Def.m_nAnimeSet == 2 && h.m_anime.Patterns().size() == 2; }},
        {"play animation", kCmdAnime, {0}, [](Self&, cPlayer& h) { return h.m_lstKeyedAnim.size() == 1; }},
        {"effect", kCmdEffect, {1, 0, 2, 3, 5, 7, 150, 0},
         [](Self& t, cPlayer&) { return t.Scene().m_lstEffect.size() == 1; }},
        {"character effect", kCmdCharaEffect, {1, 0, 1},
         [](Self&, cPlayer& h) { return h.m_CharaEffect.m_nIndex == 1 && h.m_CharaEffect.m_bRepeat == 1; }},
        {"screen effect", kCmdScrEffect, {1, 0, 1},
         [](Self& t, cPlayer&) { return t.Scene().m_scrEffect.m_nEffect == 1; }},
        {"picture", kCmdPicture, picture, [](Self& t, cPlayer&) { return t.Scene().m_lstPicture.size() == 1; }},
        {"screen colour", 33, {255, 0, 0, 50, 0, 3, 0, 0},
         [](Self& t, cPlayer&) { return t.Scene().m_scrColor.m_bActive == 1; }},
        {"background", 34, {1, 0}, [](Self&, cPlayer&) { return Stage.m_vecBackground[0].m_bShow == 1; }},
        {"music", kCmdBgm, {2, 1}, [](Self&, cPlayer&) { return gSent.size() == 1 && gSent[0].msg == WM_USER_BGM; }},
    };
    for (const Case& c : cases) {
        for (eRoute route : {eRoute::kFlow, eRoute::kItem}) {
            const char* via = route == eRoute::kFlow ? " (flow)" : " (item)";
            // Everything a check reads is reset for each route, otherwise what the flow route left
            // behind could make the item route pass.
            Heroes.clear();
            cPlayer& hero = Heroes.emplace_back();
            // One hit point, so that the 0 expected by the killing case can only come from the
            // command.
            hero.m_nHp = 1;
            hero.m_rcPos = {400, 400, 431, 431};
            hero.m_vTarget.assign(kTargetSlots, nullptr);
            for (cScrollAxis* ax : {&Scene().m_scrollX, &Scene().m_scrollY}) {
                ax->m_nCamBase = 0;
                ax->m_nCamMax = 10000;
            }
            m_chara.m_nSide = 1;
            m_chara.m_bActive = 1;
            m_chara.m_bForceDeath = 0;
            Scene().m_bDeathCheck = 0;
            Scene().m_vGroupList.assign(2, {});
            // Group 1 holds only m_chara and not the hero, so the vanish command has a victim
            // other than the character running it.
            Scene().m_vGroupList[1].push_back(&m_chara);
            Scene().m_lstEffect.clear();
            // The picture lists are emptied together because they are matched by position.
            Scene().m_lstPicture.clear();
            DDReleaseSurfaceList(PictureSDs);
            PictureSDs.clear();
            PictureSDInfo.clear();
            Scene().m_scrEffect = cScrEffectObj{};
            Scene().m_scrColor = cScreenColor{};
            Stage.m_vecBackground.assign(1, cBackground{});
            gSent.clear();

            // Only the warp needs move data; the other commands are described by their parameters
            // alone.
            cFlowCmd cmd = c.flowKind == kCmdWarp ? warp : Cmd(0, {});
            cmd.m_vecParam = c.params;
            if (route == eRoute::kFlow) {
                cmd.m_nKind = c.flowKind;
                cCmdRun run;
                // No flow run is attached, so the command acts outside any flow, as it also does
                // from an item list.
                run.m_pCmd = &cmd;
                cCharaBase::ExecCmd(hero, run);
            } else {
                cmd.m_nList = 1;
                // The same command has a lower number in an item list, a fixed offset below its
                // flow kind, so one table of cases serves both routes.
                cmd.m_nKind = static_cast<int8_t>(c.flowKind - kItemCmdKindOffset);
                std::vector<cFlowCmd> list = {cmd};
                EXPECT_EQ(RunItemCmds(hero, list), c.itemResult) << c.what << via;
            }
            EXPECT_TRUE(c.check(*this, hero)) << c.what << via;
        }
    }
    // Searched once after all cases, so a logged message with this marker from either route fails
    // the test even if every check passed.
    EXPECT_EQ(env_->Log().find("err V["), std::string::npos) << env_->Log();
    Database.m_vecAnimeSet = keepAnimeSets;
    Database.m_vecCharaEffect.clear();
    Database.m_vecScrEffect.clear();
    Database.MakeEffectWorkCopies();
    BuildCharaEffectTables(CharaEffectRt0, CharaEffectRt1);
    BuildScrEffectTables(ScrEffectRt0, ScrEffectRt1);
    AnimePatterns.clear();
    // The group list holds the address of m_chara, a member of the fixture, and must not outlive
    // it.
    Scene().m_vGroupList.clear();
}

}  // namespace
