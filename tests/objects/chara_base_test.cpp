// The character base: reset, links and their clean-up, HP and SP, scale and
// placement, animation sets and keyed animations, and damaged definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "../support/test_support.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/homing.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "objects/sprite_info.h"
#include "project/sysdata.h"
#include "scene_fixture.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// An animation of the given frames, each shown for time tenths.
cAnimeRec Anime(std::initializer_list<int32_t> frames, int32_t time)
{
    cAnimeRec a;
    a.m_vecFrame.clear();
    for (int32_t f : frames) {
        cAnimeFrameRec& r = a.m_vecFrame.emplace_back();
        r.m_nFrame = f;
        r.m_nTime = time;
    }
    return a;
}

class CharaBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set 0: four motions; set 1: two; set 2: none.
        Database.m_vecAnimeSet.assign(3, cAnimeSetRec{});
        auto& sets = Database.m_vecAnimeSet;
        sets.At(0).m_vecMotion = {Anime({0, 1}, 2), Anime({2}, 1), Anime({3, 4, 5}, 1), Anime({6}, 3)};
        sets.At(1).m_vecMotion = {Anime({7, 8}, 5), Anime({9}, 1)};
        sets.At(2).m_vecMotion.clear();
        m_env = std::make_unique<test::LogAndWindow>();
    }
    void TearDown() override
    {
        m_env.reset();
        Database.m_vecAnimeSet.clear();
        Heroes.clear();
    }
    static cCharaDef Def(int32_t mhp, int32_t msp)
    {
        cCharaDef d;
        d.m_nMhp = mhp;
        d.m_nMsp = msp;
        d.m_nAnimeSet = 0;
        return d;
    }
    objtest::cTestScene m_scene;
    std::unique_ptr<test::LogAndWindow> m_env;
};

TEST_F(CharaBase, ResetForStage)
{
    cCharaDef def = Def(100, 40);
    def.m_bScrollSync = 1;
    def.m_nSight = 3;
    def.m_nStop = 50;
    def.m_nAppearEffect = 12;
    def.m_nAppearEffectOpt1 = 0xFF;  // the type is a signed byte
    def.m_nAppearEffectOpt2 = 2;
    def.m_nAnimeSet = 1;
    CharaEffectRt0.resize(13), CharaEffectRt1.resize(13);
    CharaEffectRt0[12].m_nDuration = 7;
    cChara c;
    c.m_bDying = 1, c.m_nWallSide = 3, c.m_bRiding = 1, c.m_nInvincible = 9, c.m_bForceDeath = 1;
    c.m_lstKeyedAnim.emplace_back();
    c.m_vRefBy.push_back({&c, 2});
    c.ResetForStage(&def, 336.5, 352, 3);
    EXPECT_EQ(c.m_sClone, 3);
    EXPECT_EQ(c.m_vTarget.size(), 4u);
    EXPECT_EQ(c.m_vTarget.At(3), nullptr);
    EXPECT_TRUE(c.m_vRefBy.empty());
    EXPECT_EQ(c.m_vRunningIds.size(), 27u);
    EXPECT_EQ(c.m_vFrameIds.size(), 27u);
    EXPECT_EQ(c.m_dHomeX, 336.5);
    EXPECT_EQ(c.m_nWallSide, -1);
    EXPECT_EQ(c.m_bInAir, 1);
    EXPECT_EQ(c.m_bDying, 0);
    EXPECT_EQ(c.m_bRiding, 0);
    EXPECT_EQ(c.m_nHp, 100);
    EXPECT_EQ(c.m_nSp, 40);
    EXPECT_EQ(c.m_vVar.size(), 9u);
    EXPECT_EQ(c.m_bForceDeath, 0);
    EXPECT_EQ(c.m_bScrollSync, 1);
    EXPECT_EQ(c.m_nSightDots, 48);
    EXPECT_DOUBLE_EQ(c.m_dDecel, 50 * 0.01 / 4);  // two sub-steps
    EXPECT_EQ(c.m_CharaEffect.m_nIndex, 12);
    EXPECT_EQ(c.m_CharaEffect.m_nPlayMode, -1);
    EXPECT_EQ(c.m_CharaEffect.m_bRepeat, 2);
    EXPECT_EQ(c.m_CharaEffect.m_nDuration, 7);
    EXPECT_EQ(c.m_nInvincible, 0);
    EXPECT_TRUE(c.m_lstKeyedAnim.empty());
    EXPECT_EQ(c.m_anime.Patterns().size(), 2u);
    EXPECT_EQ(m_env->Closes(), 0);

    // Without a definition the copy is kept, HP and SP start at 0.
    c.ResetForStage(nullptr, 0, 0, 0);
    EXPECT_EQ(c.m_Def.m_nMhp, 100);
    EXPECT_EQ(c.m_nHp, 0);
    EXPECT_EQ(c.m_CharaEffect.m_nIndex, 12);  // cleared, then started again
    CharaEffectRt0.clear(), CharaEffectRt1.clear();
}

TEST_F(CharaBase, AddHpAndAddSp)
{
    struct Case {
        const char* what;
        int32_t mhp, hp, d, force, invincible;
        int32_t result, after, lost;  // lost: the gauge's change, 0 = none started
    };
    const Case hp[] = {
        {"an invincible character takes nothing", 100, 50, -5, 0, 1, 0, 50, 0},
        {"unless forced", 100, 50, -5, 1, 1, 0, 45, -5},
        {"invincibility does not stop healing", 100, 50, 5, 0, 1, 0, 55, 5},
        {"healing is held to the maximum", 100, 95, 30, 0, 0, 0, 100, 5},
        {"the last point", 100, 5, -5, 0, 0, 1, 0, 0},
        {"beyond the last point", 100, 5, -50, 0, 0, 1, 0, 0},
        {"no change", 100, 5, 0, 0, 0, 0, 5, 0},
        {"no maximum", 0, 0, 10, 0, 0, 1, 0, 0},
        {"a negative maximum", -10, 7, 1, 0, 0, 1, 0, 0},
        {"INT_MAX healed at the maximum", kMax, kMax - 1, kMax, 0, 0, 0, kMax, 1},
        {"INT_MIN taken", kMax, 10, kMin, 1, 0, 1, 0, 0},
    };
    for (const Case& c : hp) {
        cChara ch;
        ch.m_Def.m_nMhp = c.mhp;
        ch.m_Def.m_nInvincible = static_cast<uint8_t>(c.invincible);
        ch.m_nHp = c.hp;
        EXPECT_EQ(ch.AddHp(c.d, c.force, 1), c.result) << c.what;
        EXPECT_EQ(ch.m_nHp, c.after) << c.what;
        EXPECT_EQ(ch.m_gaugeHp.m_nFramesLeft, c.lost ? 120 : 0) << c.what;
        if (c.lost) { EXPECT_DOUBLE_EQ(ch.m_gaugeHp.m_dLostWidth, c.lost * 50.0 / c.mhp) << c.what; }
    }
    cChara ch;
    ch.m_Def.m_nMhp = 100;
    ch.m_nHp = 95;
    ch.AddHp(30, 0, 1);
    EXPECT_EQ(ch.m_gaugeHp.m_nWidth, 50);
    EXPECT_DOUBLE_EQ(ch.m_gaugeHp.m_dLostWidth, 2.5);
    EXPECT_DOUBLE_EQ(ch.m_gaugeHp.m_dShrink, 2.5 / 60);
    ch.m_gaugeHp = {};
    ch.AddHp(-10, 0, 0);  // not animated
    EXPECT_EQ(ch.m_gaugeHp.m_nFramesLeft, 0);

    const Case sp[] = {
        {"spent", 40, 30, -10, 0, 1, 0, 20, -10},
        {"refilled to the maximum", 40, 30, 50, 0, 0, 0, 40, 10},
        {"no maximum", 0, 0, 5, 0, 0, 1, 0, 0},
        {"no maximum, spent", 0, 0, -5, 0, 0, 1, 0, 0},
        {"a negative maximum", -3, 2, 4, 0, 0, 1, 0, 0},
        {"emptied", 40, 3, -5, 0, 0, 0, 0, -3},
    };
    for (const Case& c : sp) {
        cChara s;
        s.m_Def.m_nMsp = c.mhp;
        s.m_Def.m_nInvincible = static_cast<uint8_t>(c.invincible);
        s.m_nSp = c.hp;
        EXPECT_EQ(s.AddSp(c.d, 1), c.result) << c.what;
        EXPECT_EQ(s.m_nSp, c.after) << c.what;
        EXPECT_EQ(s.m_gaugeSp.m_nFramesLeft, c.lost ? 120 : 0) << c.what;
    }
}

TEST_F(CharaBase, DetachClearsEveryLinkBothWays)
{
    Heroes.emplace_back();
    cPlayer& hero = Heroes.front();
    hero.ResetForStage(nullptr, 0, 0, 0);
    auto x = std::make_unique<cChara>();
    cChara a, b;
    for (cCharaBase* c : {static_cast<cCharaBase*>(x.get()), static_cast<cCharaBase*>(&a), static_cast<cCharaBase*>(&b)})
        c->ResetForStage(nullptr, 0, 0, 0);
    x->InitTargets(nullptr);
    x->InitTargets(nullptr);  // the back-reference is added once
    b.InitTargets(x.get());    // x is b's parent
    a.InitTargets(nullptr);
    a.m_vTarget.At(2) = x.get();  // x is a's target 2
    x->m_vRefBy.push_back({&a, 2});
    x->m_vRefBy.push_back({&a, 9});  // unknown kinds are ignored
    EXPECT_EQ(hero.m_vRefBy.size(), 3u);
    cShot aimed, fired;
    aimed.m_pTarget = x.get();
    fired.m_pOwner = x.get();
    x->m_vShotRefBy = {{&aimed, kShotRefTarget}, {&fired, kShotRefOwner}};

    x.reset();  // destruction detaches
    EXPECT_EQ(a.m_vTarget.At(2), nullptr);
    EXPECT_EQ(a.m_vTarget.At(0), &hero);
    EXPECT_EQ(b.m_pParent, nullptr);
    EXPECT_EQ(aimed.m_pTarget, nullptr);
    EXPECT_EQ(fired.m_pOwner, nullptr);
    // Its own entry left the hero's list; the others stay.
    ASSERT_EQ(hero.m_vRefBy.size(), 2u);
    EXPECT_EQ(hero.m_vRefBy.At(0).pObj, &b);
    EXPECT_EQ(hero.m_vRefBy.At(1).pObj, &a);

    // A shot that ends first leaves the lists of its target and owner.
    {
        cShot s;
        s.m_pTarget = &a;
        s.m_pOwner = &a;
        a.m_vShotRefBy = {{&s, kShotRefTarget}, {&s, kShotRefOwner}, {&aimed, kShotRefTarget}};
    }
    ASSERT_EQ(a.m_vShotRefBy.size(), 1u);
    EXPECT_EQ(a.m_vShotRefBy.At(0).pObj, &aimed);

    // Detaching what holds nothing is harmless, and so is doing it twice.
    a.Detach();
    a.Detach();
    EXPECT_TRUE(hero.m_vRefBy.size() == 1u && hero.m_vRefBy.At(0).pObj == &b);
    EXPECT_EQ(m_env->Closes(), 0);
}

TEST_F(CharaBase, ATrialCopyLeavesItsSourcesLinksAlone)
{
    cChara holder, source;
    holder.ResetForStage(nullptr, 0, 0, 0);
    source.ResetForStage(nullptr, 0, 0, 0);
    holder.m_vTarget.At(1) = &source;
    source.m_vRefBy.push_back({&holder, 1});
    for (int32_t temp : {1, 0}) {
        {
            cChara copy;
            copy.CopyFrom(source);
            copy.m_bTempCopy = temp;
            EXPECT_EQ(copy.m_vRefBy.size(), 1u);
            EXPECT_TRUE(copy.m_vFlowRun.empty());
        }
        // A copy without the flag takes the source's links with it.
        EXPECT_EQ(holder.m_vTarget.At(1), temp ? &source : nullptr) << temp;
    }
}

TEST_F(CharaBase, ScaleAndPlacementKeepTheFeet)
{
    const int32_t saved = SysData.m_nCompat261;
    for (int32_t compat : {0, 1}) {
        SysData.m_nCompat261 = compat;
        // A body 20 high in a sprite whose feet are 32 - 6 below its top.
        cChara c;
        c.Setup(1, 1, 0, 1, 0, nullptr, 0, 4, 6, 24, 20, 32, 32, 0, kMoveWalk, 0);
        c.m_rcPos.top = 500;
        c.ClampY(2);
        EXPECT_EQ(c.AdjustYForScale(1, 1), 1);
        EXPECT_EQ(c.m_rcPos.top, 500);
        c.m_nH = 40;  // the size at scale 2, as SetScale leaves it
        c.AdjustYForScale(2, 1);
        if (compat) {
            EXPECT_EQ(c.m_rcPos.top, 500 - 20);  // the body's bottom stays
            EXPECT_EQ(c.m_rcPos.bottom, 500 + 20 - 1);
        } else {
            EXPECT_EQ(c.m_rcPos.top, 500 - 26);  // the sprite's feet stay
            EXPECT_EQ(c.m_rcPos.top + 2 * (32 - 6), 500 + 32 - 6);
        }
    }
    SysData.m_nCompat261 = saved;

    cChara c;
    c.Setup(1, 1, 0, 1, 0, nullptr, 0, 4, 6, 24, 26, 32, 32, 0, kMoveWalk, 0);
    c.m_Def.m_nGiant = 1;
    c.PlaceAtBlock(3, 5);  // stage block (3, 5) is map cell (13, 15)
    EXPECT_EQ(c.m_rcPos.left, 13 * 32 + 4 + 0.5);
    EXPECT_EQ(c.m_rcPos.top, 15 * 32 + 6);
    c.SetBoxOffsets(1, 16, 20);
    EXPECT_EQ(c.m_boxBody.nOfsX, 16 - 4 - 8);
    EXPECT_EQ(c.m_boxBody.nOfsY, 32 - 6 - 20);
    c.SetBoxOffsets(0, 17, 21);
    EXPECT_EQ(c.m_boxBody.nBaseOfsX, 16 - 4 - 8);
    EXPECT_EQ(c.m_boxBody.nBaseOfsY, 16 - 6 - 10);
    EXPECT_EQ(c.m_boxBody.nBaseH, 21);
}

TEST_F(CharaBase, AnimationSets)
{
    cChara c;
    c.SetAnimeSet(0, 1);
    ASSERT_EQ(c.m_anime.Patterns().size(), 4u);
    const cAnimeStepList& walk = c.m_anime.Patterns().At(0);
    const cAnimeStepList expected = {{0, 12, 1}, {1, 12, 1}, {kAnimeLoop, 0, 1}};
    EXPECT_EQ(walk, expected);
    c.m_anime.Start(3, 1);
    c.m_anime.Tick();
    // Unforced with the same index: nothing; another set keeps the animation
    // where it has one.
    c.SetAnimeSet(0, 0);
    EXPECT_EQ(c.m_anime.m_nTick, 1);
    c.m_anime.Start(1, 1);
    c.m_anime.Tick();
    c.SetAnimeSet(1, 0);
    EXPECT_EQ(c.m_Def.m_nAnimeSet, 1);
    EXPECT_EQ(c.m_anime.m_nPattern, 1);
    EXPECT_EQ(c.m_anime.m_nTick, 0);
    EXPECT_EQ(c.m_anime.Frame(), 9);
    c.m_anime.Start(1, 1);
    c.SetAnimeSet(0, 1);
    c.m_anime.Start(3, 1);
    c.SetAnimeSet(1, 1);  // only two: back to the first
    EXPECT_EQ(c.m_anime.m_nPattern, 0);
    EXPECT_EQ(c.m_anime.Frame(), 7);
    // A set without animations shows frame 0, unreported.
    c.SetAnimeSet(2, 1);
    EXPECT_TRUE(c.m_anime.Patterns().empty());
    EXPECT_EQ(c.m_anime.Frame(), 0);
    EXPECT_EQ(c.m_anime.Tick(), 0);
    EXPECT_EQ(m_env->Closes(), 0);

    // Bit 0x8000 and an index past the records are bad indices: reported,
    // record 0 used.
    for (int16_t bad : {static_cast<int16_t>(0x8001), static_cast<int16_t>(3)}) {
        c.SetAnimeSet(bad, 1);
        EXPECT_EQ(c.m_anime.Patterns().size(), 4u) << bad;
        EXPECT_EQ(c.m_Def.m_nAnimeSet, bad);
    }
    EXPECT_EQ(m_env->Closes(), 2);
    EXPECT_NE(m_env->Log().find("err V[-32767] ( 3 , "), std::string::npos) << m_env->Log();
}

// Characters showing one set share its patterns; a record changed since (a
// reload, a test's edit) gives the new steps, and the old set stays with the
// characters that hold it.
TEST_F(CharaBase, AnimationSetsAreSharedWhileTheirRecordsStand)
{
    cChara a, b;
    a.SetAnimeSet(1, 1);
    b.SetAnimeSet(1, 1);
    EXPECT_EQ(&a.m_anime.Patterns(), &b.m_anime.Patterns());
    a.m_anime.Tick();
    EXPECT_EQ(b.m_anime.m_nTick, 0);

    Database.m_vecAnimeSet.At(1).m_vecMotion.At(1) = Anime({4, 3}, 2);
    cChara changed;
    changed.SetAnimeSet(1, 1);
    changed.m_anime.Start(1, 1);
    EXPECT_EQ(changed.m_anime.Patterns().At(1).Count(), 3);
    EXPECT_EQ(changed.m_anime.Frame(), 4);
    b.m_anime.Start(1, 1);
    EXPECT_EQ(b.m_anime.Frame(), 9);
    Database.m_vecAnimeSet.At(1).m_vecMotion.At(1).m_vecFrame.At(1).m_nTime = 5;
    changed.SetAnimeSet(1, 1);
    EXPECT_EQ(changed.m_anime.Patterns().At(1).At(1).m_nDuration, 30);
    EXPECT_EQ(m_env->Closes(), 0);
}

TEST_F(CharaBase, KeyedAnimations)
{
    cChara c;
    auto add = [&](int32_t key, int32_t length, int32_t hold) {
        cKeyedAnim& a = c.m_lstKeyedAnim.emplace_back();
        a.m_nKey = key, a.m_nLength = length, a.m_nHoldTime = hold;
    };
    add(1, 5, 0);
    add(2, 5, 0);
    add(1, 0, 0);  // no time left: stopping removes it
    add(1, kMin, kMin);  // formed in 64 bits: removed too
    c.StopAnimsByKey(1);
    ASSERT_EQ(c.m_lstKeyedAnim.size(), 2u);
    EXPECT_EQ(c.m_lstKeyedAnim.front().m_bStopped, 1);
    EXPECT_EQ(c.m_lstKeyedAnim.back().m_bStopped, 0);
    c.ResumeAnimsByKey(1);
    EXPECT_EQ(c.m_lstKeyedAnim.front().m_bStopped, 0);
    c.RemoveAnimsByKey(2);
    ASSERT_EQ(c.m_lstKeyedAnim.size(), 1u);
    EXPECT_EQ(c.m_lstKeyedAnim.front().m_nKey, 1);
}

// Definitions of a damaged stage carry any values; none may crash, divide
// by zero, read out of range or leave a position that is no number.
TEST_F(CharaBase, ExtremeDefinitionValues)
{
    const double nan = std::nan("");
    const int32_t ints[] = {0, -1, kMin, kMax};
    Database.m_vecBmpCharaExc.assign(2, cBmpCharaExcRec{});
    for (int32_t v : ints) {
        cCharaDef def = Def(v, v);
        def.m_nGiant = static_cast<int8_t>(v);
        def.m_nStop = static_cast<int16_t>(v);
        def.m_nAnimeSet = static_cast<int16_t>(v);
        def.m_nSight = static_cast<uint8_t>(v);
        def.m_nAppearEffect = static_cast<int16_t>(v);
        Database.m_vecBmpCharaExc.At(1).m_bBigCell = v;
        Database.m_vecBmpCharaExc.At(1).m_nCellSize = v;
        cChara c;
        c.Setup(1, 1, 0, 1, v, nullptr, 0, v, v, v, v, v, v, v, v, 0);
        c.ResetForStage(&def, nan, nan, static_cast<int16_t>(v));
        c.m_rcPos = {nan, nan, nan, nan};
        c.ClampX(2), c.ClampY(2);
        c.m_rcPos = {static_cast<double>(v), static_cast<double>(v), 0, 0};
        c.m_dSpeedX = nan, c.m_dSpeedY = v;
        c.MoveX(2), c.MoveY(2);
        EXPECT_FALSE(std::isnan(c.m_rcPos.left) || std::isnan(c.m_rcPos.top)) << v;
        c.UpdateScreenRect();
        c.AddHp(v, 1, 1);
        c.AddSp(v, 1);
        c.PlaceAtBlockXY(v, v);
        for (int32_t kind = -1; kind <= 5; ++kind)
            for (int32_t type : {0, 1, 2}) {
                cSpriteInfo s;
                s.SelectChip(type, kind, v, v, &c, v);
                EXPECT_EQ(s.pSrc != nullptr, kind >= 0 && kind <= 4) << kind;
            }
        for (double speed : {0.0, -1.0, nan, 1e308}) {
            double vx = 0, vy = 0;
            int32_t side = 0;
            HomingStep(vx, vy, side, &c, v, v, -static_cast<double>(v), 0, speed, v, 0, v);
        }
    }
    Database.m_vecBmpCharaExc.clear();
}

}  // namespace
