// Message texts, effects and pictures as stage drawing runs them: stepped
// once a displayed frame, removed when their step reports the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/golden.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "base/random.h"
#include "globals.h"
#include "graphics/dd.h"
#include "objects/chara_parts.h"
#include "objects/effect_obj.h"
#include "objects/item_cmds.h"
#include "objects/msg_text.h"
#include "objects/player.h"
#include "objects/sprite_info.h"
#include "platform/text.h"
#include "project/record_default.h"
#include "project/patterns.h"
#include "scene_fixture.h"
#include "shell/ini_values.h"

namespace {

using gfxtest::Mode;

// Clear() fills the back buffer with this value. Drawn() does not compare with the number itself
// but with the colour it turned into in the shown frame.
constexpr DWORD kBack = 20;

// The demo's pictures and fonts in one personality, a scene whose camera is
// at the stage's start, the demo's spark as effect 1 (and record 0 as the
// looping default) and its sign as the picture.
class Decorations : public demotest::MakeDemoTest {
protected:
    // The ASSERT macros only return from this function, so each SetUp calls it last: gtest then
    // skips the test body after a failed step but still runs TearDown. The graphics come first
    // because the surfaces loaded further down need them.
    void Start(Mode mode)
    {
        m_gfx = std::make_unique<demotest::DemoGraphics>(mode);
        ASSERT_TRUE(m_gfx->m_bOk);
        ASSERT_TRUE(m_gfx->LoadFilePictures());
        ASSERT_TRUE(m_gfx->CreateRuntimeFonts());
        m_scene = std::make_unique<objtest::cTestScene>();
        // Valid stage variables are 0 to 999 here. The common ones below go from 0 to 1000. Tests
        // set single entries with At(), so both tables must have their full size first.
        m_scene->m_scene.m_vStageVar.assign(1000, 0);
        SaveData.m_vCommonVar.assign(1001, 0);
        SelectChipSheets();

        cEffectRec looping;
        looping.SetDefault();
        cEffectRec spark;
        spark.SetDefault();
        // The tests rely on two differences from record 0: the spark ends after its last frame,
        // and it grows with the scale given to InitAtContact.
        spark.m_nOpt = 1;
        spark.m_vecFrame.assign(4, MakeDefaultRecord<cEffectFrameRec>());
        // Frame f shows picture cell f, so the four frames differ and a golden picture can tell
        // which one was drawn.
        for (int32_t f = 0; f < 4; ++f) spark.m_vecFrame.At(f).m_nFrame = f;
        Database.m_vecEffect = {looping, spark};
        BuildEffectPatterns(EffectPatterns);
        // Pictures 0 and 1 of record 0 are unused; 2 and 3 the spark's plain and stretch copies.
        EffectSDs.resize(4);
        // Each record owns two neighbouring entries, plain at 2 * r and stretch at 2 * r + 1, so
        // two records need four. All four load the same bitmap.
        for (int32_t i = 0; i < 4; ++i)
            ASSERT_EQ(DDCreateSurfaceFromFile(&EffectSDs[static_cast<size_t>(i)], "bmp\\Spark.bmp", 1,
                                              DDInitParams.nBpp, 0, 0, nullptr, 0, 0, 0, 0),
                      0);
        PictureSDs.emplace_back();
        ASSERT_EQ(DDCreateSurfaceFromFile(&PictureSDs.back(), "bmp\\Sign.bmp", 1, DDInitParams.nBpp, 0, 0, nullptr, 0,
                                          0, 0, 0),
                  0);
    }
    void TearDown() override
    {
        // The texts go first because they hold pointers into Off_Msg and Off_MsgInfo. Next come
        // the surfaces, while the graphics that made them still exist, then the scene and the
        // graphics. The lists and tables emptied here are globals, so anything left in them would
        // reach the next test.
        m_texts.clear();
        DDReleaseSurfaceList(Off_Msg);
        Off_MsgInfo.clear();
        DDReleaseSurfaceVec(EffectSDs);
        EffectSDs.clear();
        DDReleaseSurfaceList(PictureSDs);
        PictureSDs.clear();
        Database.m_vecEffect.clear();
        EffectPatterns.clear();
        Heroes.clear();
        m_scene.reset();
        m_gfx.reset();
        MakeDemoTest::TearDown();
    }
    // One displayed frame of the list, as stage drawing steps it.
    void StepAll(int32_t frozen)
    {
        // A nonzero result from Step means the text is finished. erase() already returns the
        // following element, so the iterator is advanced by hand only when the text stays.
        for (auto it = m_texts.begin(); it != m_texts.end();)
            it = it->Step(&BackBuffer, frozen) ? m_texts.erase(it) : std::next(it);
    }
    // Pixels of the shown frame other than the background.
    int32_t Drawn()
    {
        // Pixel 0, the top left corner, stands for the background, so nothing may be drawn there.
        // The top byte of each pixel is masked off and only the colour counts. Call Clear() before
        // the drawing, or what earlier frames left is counted too.
        const std::vector<uint32_t> frame = m_gfx->Frame();
        const uint32_t back = frame.empty() ? 0 : frame[0];
        int32_t n = 0;
        for (uint32_t p : frame) n += (p & 0xFFFFFF) != (back & 0xFFFFFF);
        return n;
    }
    static void Clear() { DDFillRect(&BackBuffer, 0, 0, 640, 480, kBack); }
    // Takes stage coordinates, so callers add the camera position to place the hero on the screen.
    // The id is 7, the ownerId that the position cases use. The box includes its last dot: x to x
    // + 31 is 32 dots wide.
    cPlayer& PlaceHero(double x, double y)
    {
        cPlayer& hero = Heroes.emplace_back();
        hero.Setup(7, 0, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, kMoveWalk, 0);
        hero.m_rcPos = {x, y, x + 31, y + 31};
        return hero;
    }

    std::unique_ptr<demotest::DemoGraphics> m_gfx;
    std::unique_ptr<objtest::cTestScene> m_scene;
    // Stands in for the scene's own message list, which StepAll does not touch. Being a std::list,
    // it keeps references to the other texts valid when one is erased.
    std::list<cMsgText> m_texts;
};

class DecorationSteps : public Decorations {
protected:
    void SetUp() override
    {
        MakeDemoTest::SetUp();
        Start(Mode::kDD32);
    }
};

TEST_F(DecorationSteps, TimedTextCountsPlayFramesExceptWhenHalting)
{
    // With a duration of 30, a text that is not halting ignores the 12 frozen frames and still has
    // 30 play frames left. A halting one uses them up, leaving 30 - 12 = 18.
    struct Case {
        int32_t halting, frozenFirst, playFrames;
    } cases[] = {{0, 0, 30}, {0, 12, 30}, {1, 12, 18}};
    for (const Case& c : cases) {
        m_texts.emplace_back(cMsgTextParams{.kind = kMsgText, .text = "TIMED", .timeMode = 2, .duration = 30,
                                            .halting = c.halting});
        ASSERT_EQ(Off_Msg.Count(), 1);
        for (int32_t n = 0; n < c.frozenFirst; ++n) StepAll(1);
        ASSERT_EQ(m_texts.size(), 1u);
        int32_t shown = 0;
        // The limit of 100 stops the loop if a text never ends; the count check below then fails.
        while (!m_texts.empty() && shown < 100) {
            Clear();
            StepAll(0);
            // The step that removes the text is not counted: with 30 frames to show, it goes on
            // the 31st call.
            if (!m_texts.empty()) {
                EXPECT_GT(Drawn(), 0) << "play frame " << shown + 1;
                ++shown;
            }
        }
        EXPECT_EQ(shown, c.playFrames) << "halting " << c.halting;
        EXPECT_EQ(Off_Msg.Count(), 0) << "the surface goes with the text";
        EXPECT_EQ(Off_MsgInfo.Count(), 0);
    }
}

TEST_F(DecorationSteps, OpeningGrowsTheFrameForNineFramesThenShowsTheText)
{
    // Both rounds expect the same pictures, so the opening advances on frozen frames as well.
    for (int32_t frozen : {0, 1}) {
        m_texts.emplace_back(cMsgTextParams{.kind = kMsgText, .text = "OPENING", .window = 1});
        std::vector<std::vector<uint32_t>> frames;
        for (int32_t n = 0; n < 11; ++n) {
            Clear();
            StepAll(frozen);
            frames.push_back(m_gfx->Frame());
        }
        // frames[n] is the picture after step n + 1. Entries 0 to 8 are therefore the nine opening
        // frames, and entry 9 is the first to show the text.
        for (int32_t n = 0; n < 9; ++n) EXPECT_NE(frames[static_cast<size_t>(n)], frames[9]) << "frame " << n + 1;
        for (int32_t n = 0; n < 8; ++n)
            EXPECT_NE(frames[static_cast<size_t>(n)], frames[static_cast<size_t>(n) + 1]) << "grows at " << n + 1;
        EXPECT_EQ(frames[9], frames[10]) << "the text from the tenth frame on";
        // The counter matches the eleven steps made, so it runs on after the opening is over.
        EXPECT_EQ(m_texts.front().m_dOpeningCt, 11);
        m_texts.clear();
    }
    // A continued message and a timed one open at once.
    m_texts.emplace_back(cMsgTextParams{.kind = kMsgText, .text = "GO ON", .continuation = 1, .window = 1});
    m_texts.emplace_back(cMsgTextParams{.kind = kMsgText, .text = "TIMED", .timeMode = 2, .duration = 5});
    // Both are checked straight after construction, before any step. The first asks for a window,
    // yet being a continuation keeps it from opening.
    EXPECT_EQ(m_texts.front().m_bOpening, 0);
    EXPECT_EQ(m_texts.back().m_bOpening, 0);
}

TEST_F(DecorationSteps, RefreshKeepsTheListPlaceOfAResizedSurface)
{
    cVecChk<int32_t>& s = m_scene->m_scene.m_vStageVar;
    s.At(1) = 5;
    // With an interval of 1 the text is built again on every step, so one StepAll(0) is enough to
    // pick up a changed variable.
    const cMsgTextParams base{.kind = kMsgText, .expand = 1, .refresh = 1, .refreshInterval = 1};
    for (const char* text : {"FIRST", "S1=#S1", "LAST"}) {
        cMsgTextParams p = base;
        p.text = text;
        m_texts.emplace_back(p);
    }
    // Collects the addresses of the surfaces in list order. Comparing two results shows both
    // whether a surface was replaced and whether its place changed.
    auto surfaces = [] {
        std::vector<DDSURFACEDATA*> v;
        for (DDSURFACEDATA& sd : Off_Msg) v.push_back(&sd);
        return v;
    };
    const std::vector<DDSURFACEDATA*> before = surfaces();
    // This reference stays valid throughout, since no text is added to or removed from m_texts
    // after it is taken.
    cMsgText& middle = *std::next(m_texts.begin());
    EXPECT_EQ(middle.m_strText, "S1=5");
    ASSERT_EQ(middle.m_pSD, before[1]);
    const int32_t w = middle.m_nW;

    // Same size: the same surface, drawn again.
    s.At(1) = 6;
    StepAll(0);
    EXPECT_EQ(middle.m_strText, "S1=6");
    EXPECT_EQ(surfaces(), before);

    // Wider: a new surface at the same place; the others keep theirs.
    s.At(1) = 123456;
    // The text grows from four characters to nine, so the old surface is too narrow and has to be
    // replaced.
    StepAll(0);
    EXPECT_EQ(middle.m_strText, "S1=123456");
    EXPECT_GT(middle.m_nW, w);
    const std::vector<DDSURFACEDATA*> after = surfaces();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[1], middle.m_pSD);
    EXPECT_EQ(middle.m_pSD->nWidth, middle.m_nW);
    // Off_MsgInfo runs parallel to Off_Msg, so the second text's entry must be the second there
    // too.
    EXPECT_EQ(&*std::next(Off_MsgInfo.begin()), middle.m_pSDInfo);
    // Closes() goes up with each reported error, as the effect test below shows, so 0 means the
    // refresh reported none.
    EXPECT_EQ(env_->Closes(), 0);
}

TEST_F(DecorationSteps, PositionsByMode)
{
    // The camera 100.5 dots into the stage; the hero 40 dots right of the
    // view's left edge and 200 below its top.
    m_scene->X().m_dCamPos += 100.5;
    const double camX = m_scene->X().m_dCamPos, camY = m_scene->Y().m_dCamPos;
    PlaceHero(camX + 40, camY + 200);
    // On the screen the hero covers 40 to 71 across and 200 to 231 down. A 16 dot icon centred on
    // it starts at 40 + 16 - 8 = 48; above it the top is 200 - 16 = 184. Blocks are 32 dots, so
    // screen block (2, 3) is (64, 96). Keeping on screen limits x to 0..624 and y to 20..464:
    // block (-3, -2) would be (-96, -64) and becomes (0, 20).
    struct Case {
        const char* what;
        cMsgTextParams p;
        int32_t x, y;  // of a 16 x 16 icon
    } cases[] = {
        {"centre", {.kind = kMsgChip, .ofsX = 3, .fixed = 1}, 320 + 3 - 8, 240 - 8},
        {"unknown mode as centre", {.kind = kMsgChip, .posMode = 12, .fixed = 1}, 312, 232},
        {"above the owner", {.kind = kMsgChip, .posMode = 1, .ownerId = 7}, 48, 184},
        {"below the owner", {.kind = kMsgChip, .posMode = 5, .ofsY = 2, .ownerId = 7}, 48, 235},
        {"on the owner", {.kind = kMsgChip, .posMode = 3, .ownerId = 7}, 48, 208},
        {"screen block", {.kind = kMsgChip, .posMode = 7, .blockX = 2, .blockY = 3, .fixed = 1}, 64, 96},
        {"stage block", {.kind = kMsgChip, .posMode = 8, .blockX = 4, .blockY = 1}, 27, 32},  // trunc(448 - 420.5)
        {"kept left and below the top line", {.kind = kMsgChip, .posMode = 7, .blockX = -3, .blockY = -2,
                                              .keepOnScreen = 1, .fixed = 1}, 0, 20},
        {"kept off the bottom right", {.kind = kMsgChip, .posMode = 7, .blockX = 30, .blockY = 20,
                                       .keepOnScreen = 1, .fixed = 1}, 624, 464},
        {"kept just inside", {.kind = kMsgChip, .posMode = 7, .ofsX = 622, .ofsY = 20, .keepOnScreen = 1,
                              .fixed = 1}, 622, 20},
    };
    for (const Case& c : cases) {
        cMsgText t(c.p);
        // No case expects -1, so a Position() that succeeds without setting its results fails the
        // comparison.
        int32_t x = -1, y = -1;
        ASSERT_TRUE(t.Position(x, y)) << c.what;
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }

    // Not fixed, modes 0 and 7 stay at their place in the stage; fixed, the
    // owner modes stay where they first appeared on the screen.
    cMsgText inStage({.kind = kMsgChip, .posMode = 7, .blockX = 2});
    cMsgText onScreen({.kind = kMsgChip, .posMode = 1, .fixed = 1, .ownerId = 7});
    int32_t x = 0, y = 0;
    // Both are placed once before anything moves, since the later results are measured against
    // this first place.
    ASSERT_TRUE(inStage.Position(x, y));
    ASSERT_TRUE(onScreen.Position(x, y));
    // The camera and the hero both move, so an icon still following its owner would leave x = 48.
    m_scene->X().m_dCamPos += 10;
    Heroes.front().m_rcPos.left += 50;
    ASSERT_TRUE(inStage.Position(x, y));
    EXPECT_EQ(x, 53);  // trunc(trunc(64 + 420.5) - 430.5)
    ASSERT_TRUE(onScreen.Position(x, y));
    EXPECT_EQ(x, 48);

    // No text starts above y = 20 when kept on screen, whatever it is asked.
    for (int32_t ofsY : {-1000, -21, -1, 0, 19, 20, 21}) {
        cMsgText t({.kind = kMsgText, .text = "TOP", .posMode = 7, .ofsY = ofsY, .keepOnScreen = 1, .fixed = 1});
        ASSERT_TRUE(t.Position(x, y));
        EXPECT_GE(y, 20) << ofsY;
    }
}

TEST_F(DecorationSteps, AMissingOwnerEndsATextAndHidesAnIcon)
{
    // No hero was placed, so the id 99 matches nobody. The text ends on its first step and takes
    // its surface with it.
    m_texts.emplace_back(cMsgTextParams{.kind = kMsgText, .text = "GONE", .posMode = 2, .ownerId = 99});
    m_texts.emplace_back(
        cMsgTextParams{.kind = kMsgChip, .chipKind = 2, .chipIndex = 1, .posMode = 4, .fixed = 1, .timeMode = 2,
                       .duration = 30, .ownerId = 99});
    Clear();
    StepAll(0);
    ASSERT_EQ(m_texts.size(), 1u);
    EXPECT_EQ(Off_Msg.Count(), 0);
    EXPECT_EQ(Drawn(), 0);
    // The hidden icon's time still runs: one step took it from 30 to 29.
    EXPECT_EQ(m_texts.front().m_nTimeLeft, 29);
    // Starts at 1 for the step already made. Thirty steps use up the duration and the 31st removes
    // the icon.
    int32_t frames = 1;
    while (!m_texts.empty() && frames < 100) StepAll(0), ++frames;
    EXPECT_EQ(frames, 31);
}

TEST_F(DecorationSteps, ATakenItemRisesAboveTheTakerForThirtyPlayFrames)
{
    cPlayer& hero = PlaceHero(m_scene->X().m_dCamPos + 100, m_scene->Y().m_dCamPos + 200);
    // The last three arguments become the icon's kind, index and frame. The message goes into the
    // scene's list and not into m_texts, so this test steps and removes it itself.
    ShowItemMessage(hero, 2, 5, 1);
    std::list<cMsgText>& list = m_scene->m_scene.m_lstMsgText;
    ASSERT_EQ(list.size(), 1u);
    const cMsgText& t = list.front();
    EXPECT_EQ(t.m_nKind, kMsgChip);
    EXPECT_EQ(t.m_nChipKind, 2);
    EXPECT_EQ(t.m_nChipIndex, 5);
    EXPECT_EQ(t.m_nChipFrame, 1);
    EXPECT_EQ(t.m_nOwnerId, hero.m_nId);
    // An icon owns no surface, unlike a text, so nothing is added to Off_Msg for it.
    EXPECT_EQ(t.m_pSD, nullptr);
    // Frozen frames leave it; then it is drawn on 30 play frames, one dot
    // higher every 4, and goes on the 31st.
    for (int32_t n = 0; n < 5; ++n) list.front().Step(&BackBuffer, 1);
    EXPECT_EQ(list.front().m_nTimeLeft, 30);
    int32_t frames = 0, lastTop = 0;
    while (!list.empty() && frames < 40) {
        Clear();
        if (list.front().Step(&BackBuffer, 0)) {
            list.clear();
            break;
        }
        ++frames;
        const std::vector<uint32_t> frame = m_gfx->Frame();
        // Scans row by row and stops at the first pixel that is not background; its index divided
        // by 640 is the row. A frame with nothing drawn leaves -1, which fails the check below.
        int32_t top = -1;
        for (size_t i = 0; i < frame.size() && top < 0; ++i)
            if ((frame[i] & 0xFFFFFF) != (frame[0] & 0xFFFFFF)) top = static_cast<int32_t>(i / 640);
        // The hero's top is at 200 and the icon is 16 high. Frames 1 to 3 give 187, frame 4 gives
        // 186, and frame 30, with 30 / 4 = 7, gives 180.
        EXPECT_EQ(top, 200 - 16 - frames / 4 + 3) << frames;  // the coin's disc starts 3 dots down
        lastTop = top;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(lastTop, 200 - 16 - 7 + 3);
}

TEST_F(DecorationSteps, EffectsLoopEndAndFreeze)
{
    // Record 0 loops; the spark (four frames of six ticks) ends after its last.
    std::list<cEffectObj> effects;
    effects.emplace_back(0, 320, 320, 32, 32, 0);
    effects.emplace_back(1, 320, 320, 32, 32, 0);
    int32_t frames = 0, sparkEnd = 0;
    for (; frames < 200; ++frames) {
        for (auto it = effects.begin(); it != effects.end();)
            if (it->Draw(&BackBuffer, 0)) {
                // frames counts from 0, so the call on which the spark ends is frames + 1.
                if (it->m_nEffect == 1) sparkEnd = frames + 1;
                it = DeleteEffectObj(effects, it);
            } else {
                ++it;
            }
    }
    EXPECT_EQ(sparkEnd, 4 * 6);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects.front().m_nEffect, 0);
    // Record 0 has no pictures (only a bad index falls back to it): each of
    // its frames reports picture -2 and goes on.
    EXPECT_EQ(env_->Closes(), 200);

    // Frozen, a plain effect stands still; one of a halt plays.
    for (int32_t halting : {0, 1}) {
        // Thirty calls are more than the spark's 24 ticks, so an effect that plays while frozen is
        // sure to end within the loop.
        cEffectObj e(1, 320, 320, 32, 32, halting);
        int32_t ended = 0;
        for (int32_t n = 0; n < 30 && !ended; ++n) ended = e.Draw(&BackBuffer, 1);
        EXPECT_EQ(ended, halting) << halting;
        // An effect that has ended is one past its last frame, 3. The plain one never left frame
        // 0.
        EXPECT_EQ(e.m_anime.m_nStep, halting ? 4 : 0) << halting;
    }
    // The spark has pictures, so its drawing adds nothing to the 200 reports of record 0.
    EXPECT_EQ(env_->Closes(), 200);

    // A bad index is reported and plays record 0.
    cEffectObj bad(0x8001, 0, 0, 32, 32, 0);
    EXPECT_EQ(bad.m_nEffect, 0);
    // Records 0 and 1 exist, so 2 is the first index past the end. Each of the two bad indices
    // adds one report.
    cEffectObj past(2, 0, 0, 32, 32, 0);
    EXPECT_EQ(past.m_nEffect, 0);
    EXPECT_EQ(env_->Closes(), 202);
}

TEST_F(DecorationSteps, HitEffectsAtTheContact)
{
    // The boxes include their last dots. The overlap is 420 to 431 by 310 to 331, or 12 by 22
    // dots, so its centre is 6 and 11 dots in from its corner.
    const cHitBox a{.left = 400, .top = 300, .right = 431, .bottom = 331};
    const cHitBox b{.left = 420, .top = 310, .right = 451, .bottom = 341};
    // Contact (420, 310)..(431, 331): its centre less half the effect.
    auto place = [&](int32_t effect, int32_t scale, const cHitBox& other) {
        // Seeding inside the helper gives each call the same random numbers, so differing results
        // come only from the arguments.
        SRand(77);
        cEffectObj e;
        e.InitAtContact(effect, a, other, scale);
        return std::tuple{e.m_dX, e.m_dY, e.m_nW, e.m_bStretched};
    };
    const auto first = place(1, 1, b);
    EXPECT_EQ(place(1, 1, b), first) << "the same seed, the same place";
    const auto [x, y, w, stretched] = first;
    // The centre is 426 and half the effect 16, so x is 410 give or take 4. In the same way y is
    // 321 - 16 = 305 give or take 4.
    EXPECT_GE(x, 420 + 6 - 16 - 4);
    EXPECT_LE(x, 420 + 6 - 16 + 4);
    EXPECT_GE(y, 310 + 11 - 16 - 4);
    EXPECT_LE(y, 310 + 11 - 16 + 4);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(stretched, 0);

    // The two numbers are drawn x first, whatever the scale.
    SRand(77);
    // Repeats the two draws from the same seed. The declaration evaluates dx before dy, which is
    // the order being tested.
    const int32_t dx = RandRange(-4, 4), dy = RandRange(-4, 4);
    EXPECT_EQ(x, 420 + 6 - 16 + dx);
    EXPECT_EQ(y, 310 + 11 - 16 + dy);
    // The third number from this seed. If InitAtContact took more or fewer than two, the next
    // Rand() would differ and so would every later random result in a game.
    const int32_t after = Rand();
    SRand(77);
    cEffectObj e;
    e.InitAtContact(0, a, b, 3);  // record 0 does not enlarge
    EXPECT_EQ(Rand(), after);
    EXPECT_EQ(e.m_nW, 32);

    // Enlarged by the scale: twice the size, offsets twice as wide.
    const auto [x2, y2, w2, stretched2] = place(1, 2, b);
    // A scale of 2 turns 32 into 64, so half the effect is now 32 and the offset range grows from
    // 4 to 8 either way.
    EXPECT_EQ(w2, 64);
    EXPECT_EQ(stretched2, 1);
    SRand(77);
    const int32_t dx2 = RandRange(-8, 8);
    EXPECT_EQ(x2, 420 + 6 - 32 + dx2);

    // Apart: centred on (0, 0) plus the offset.
    const cHitBox far{.left = 900, .top = 900, .right = 931, .bottom = 931};
    // dx and dy can be used again here because place() starts from the same seed of 77.
    const auto [x3, y3, w3, s3] = place(1, 1, far);
    EXPECT_EQ(x3, 0 + 0 - 16 + dx);
    EXPECT_EQ(y3, 0 + 0 - 16 + dy);
}

TEST_F(DecorationSteps, PicturesScaleAndTime)
{
    DDSURFACEDATA* sign = &PictureSDs.front();
    cPictureObj plain, big;
    // The size passed in is already scaled: 128 x 48 at 100 % stays as it is, and at 200 % it is
    // 256 x 96.
    plain.Init(1, 0, 0, 128, 48, 0, 0, 100, 0, 0, 0, 0, 0);
    big.Init(1, 0, 0, 256, 96, 0, 0, 200, 0, 0, 0, 0, 0);
    EXPECT_EQ(plain.m_bStretched, 0);
    EXPECT_EQ(big.m_bStretched, 1);

    // With a duration of 3, time runs on play frames, and on frozen ones only for a halting
    // picture. In the last case it stands still, so the loop's own limit of 20 ends it.
    struct Case {
        int32_t halting, frozen, frames;
    } cases[] = {{0, 0, 3}, {1, 1, 3}, {0, 1, 20}};  // 20: never ends
    for (const Case& c : cases) {
        cPictureObj timed;
        timed.Init(1, 0, 0, 128, 48, 1, 0, 100, 2, 3, c.halting, 0, 0);
        int32_t shown = 0;
        while (!timed.Draw(&BackBuffer, sign, c.frozen) && shown < 20) ++shown;
        EXPECT_EQ(shown, c.frames) << c.halting << c.frozen;
    }
    cPictureObj untimed;
    // The time mode is 0, so the duration of 1 has no effect and the picture outlasts ten frames.
    untimed.Init(1, 0, 0, 128, 48, 1, 0, 100, 0, 1, 0, 0, 0);
    for (int32_t n = 0; n < 10; ++n) EXPECT_EQ(untimed.Draw(&BackBuffer, sign, 0), 0);
}

// What a player sees of each decoration, drawn into the back buffer.
class DecorationGolden : public Decorations, public ::testing::WithParamInterface<Mode> {
protected:
    // The mode comes from the test parameter, so one test body draws the same scene in each
    // personality.
    void SetUp() override
    {
        MakeDemoTest::SetUp();
        Start(GetParam());
    }
};

TEST_P(DecorationGolden, TextsIconsEffectsAndAPicture)
{
    // The texts below insert these as C1 and S1, so both must be set before the texts are made.
    SaveData.m_vCommonVar.At(1) = 7;
    m_scene->m_scene.m_vStageVar.At(1) = 42;
    cPlayer& hero = PlaceHero(m_scene->X().m_dCamPos + 304, m_scene->Y().m_dCamPos + 400);
    // Two lists, because the opening window gets 5 steps and the others 12.
    std::list<cMsgText> opening, open;
    opening.emplace_back(cMsgTextParams{.kind = kMsgText, .text = SJ("ひらく窓"), .posMode = 7, .blockX = 1,
                                        .blockY = 1, .fixed = 1, .window = 1});
    open.emplace_back(cMsgTextParams{.kind = kMsgText, .text = SJ("ようこそ！ C1=#C1_3Z. S1=#S1_2."), .posMode = 7,
                                     .blockX = 1, .blockY = 3, .fixed = 1, .expand = 1, .window = 1});
    open.emplace_back(cMsgTextParams{.kind = kMsgText, .text = "PLAIN TEXT", .posMode = 7, .blockX = 1,
                                     .blockY = 5, .fixed = 1});
    open.emplace_back(cMsgTextParams{.kind = kMsgChip, .chipKind = 2, .chipIndex = 5, .posMode = 4, .fixed = 1,
                                     .timeMode = 2, .duration = 30, .ownerId = hero.m_nId});
    open.emplace_back(cMsgTextParams{.kind = kMsgExtraLife, .posMode = 4, .ofsX = 40, .timeMode = 2,
                                     .duration = 30, .halting = 1, .ownerId = hero.m_nId});
    DDFillRect(&BackBuffer, 0, 0, 640, 480, kBack);
    // The opening half way; the others open and the icons risen for 12 frames.
    for (int32_t n = 0; n < 5; ++n)
        for (cMsgText& t : opening) t.Step(&BackBuffer, 0);
    for (int32_t n = 0; n < 12; ++n)
        for (cMsgText& t : open) t.Step(&BackBuffer, 0);
    // Each step above drew into the buffer, so the risen icons left trails. The buffer is wiped
    // and one frozen step draws the final state. That step still advances the opening, which shows
    // its sixth frame of nine, and the time of the halting icon.
    DDFillRect(&BackBuffer, 0, 0, 640, 480, kBack);
    for (cMsgText& t : opening) t.Step(&BackBuffer, 1);
    for (cMsgText& t : open) t.Step(&BackBuffer, 1);

    // The spark's second frame plain and, enlarged, its third; the sign plain and at 150 %.
    const double cx = m_scene->X().m_dCamPos, cy = m_scene->Y().m_dCamPos;
    // Effects and pictures take stage coordinates, so adding the camera puts this one at (400, 32)
    // on the screen.
    cEffectObj plain(1, cx + 400, cy + 32, 32, 32, 0);
    cEffectObj big(1, cx + 448, cy + 32, 96, 96, 0);
    // A spark frame lasts six ticks: 6 draws reach the second frame and 12 the third.
    for (int32_t n = 0; n < 6; ++n) plain.Draw(&BackBuffer, 0);
    for (int32_t n = 0; n < 12; ++n) big.Draw(&BackBuffer, 0);
    // Wipes only the area of the two sparks, 400 to 599 by 32 to 151, and leaves the texts alone.
    // The frozen draws that follow show the sparks without advancing them.
    DDFillRect(&BackBuffer, 400, 32, 200, 120, kBack);
    plain.Draw(&BackBuffer, 1);
    big.Draw(&BackBuffer, 1);
    cPictureObj sign, wide;
    sign.Init(1, cx + 400, cy + 200, 128, 48, 0, 0, 100, 0, 0, 0, 0, 0);
    // 150 % of 128 x 48 is 192 x 72. At 260 down it clears the plain sign, which ends at 247.
    wide.Init(1, cx + 400, cy + 260, 192, 72, 0, 0, 150, 0, 0, 0, 0, 0);
    sign.Draw(&BackBuffer, &PictureSDs.front(), 1);
    wide.Draw(&BackBuffer, &PictureSDs.front(), 1);

    const std::vector<uint32_t> frame = m_gfx->Frame();
    ASSERT_EQ(frame.size(), 640u * 480u);
    // An empty result means the frame matches; otherwise the returned text appears in the failure.
    // The mode is part of the name, so each personality has its own stored picture.
    EXPECT_EQ(test::CheckGolden("objects", std::string("decorations_") + gfxtest::ModeName(GetParam()), frame, 640,
                                480),
              "");
    EXPECT_EQ(env_->Closes(), 0);
}

// ModeName also forms the test's suffix, so a failing test carries the same mode name as its
// stored picture. gtest needs these suffixes to be unique.
INSTANTIATE_TEST_SUITE_P(Personalities, DecorationGolden, ::testing::Values(Mode::kD3D32, Mode::kDD8),
                         [](const ::testing::TestParamInfo<Mode>& info) { return gfxtest::ModeName(info.param); });

}  // namespace
