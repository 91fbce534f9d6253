// Stage files built by our own writer, at the current version or as an
// editor of an older version wrote them (settings, rules and backgrounds of
// that version; the old fixtures carry no flows or commands).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "def_test_support.h"
#include "stage/common_palette.h"
#include "stage/stage.h"
#include "stage/stage_load.h"

namespace stagetest {

// The file: the version word, then the stage as version v writes it.
inline std::string StageFileAt(cStage s, int32_t v, const cDefContext& ctx = deftest::Ctx())
{
    int32_t saved = nCurVersion;
    nCurVersion = v;
    auto f = cRecordFile::ForWriting("stage", "");
    f->WriteValue(v);
    s.Write(*f, ctx);
    nCurVersion = saved;
    std::string bytes = f->Bytes();
    if (VersionBelow(v, 173)) bytes.resize(bytes.size() - 4);
    return bytes;
}

inline std::string StageFile(cStage& s, const cDefContext& ctx = deftest::Ctx())
{
    auto f = cRecordFile::ForWriting("stage", "");
    f->WriteValue(nCurVersion);
    s.Write(*f, ctx);
    return f->Bytes();
}

// Reads a whole file image into s; false when refused or damaged.
inline bool ReadStageBytes(cStage& s, const std::string& bytes, cDefContext ctx = deftest::Ctx(),
                           size_t* pLeft = nullptr)
{
    RecordFilePtr f = OpenRecordBytes(bytes, "stage");
    if (!f) return false;
    ctx.nFileVersion = nFileVersion;
    bool ok = s.Read(*f, ctx);
    if (pLeft) *pLeft = f->Remaining();
    return ok && !f->Ended();
}

// A stage that uses every list: palettes with links between them, placements
// linked to the palettes (holding the linked values already), conditions,
// flows and item commands, two layers and a few variable names.
inline cStage RichStage()
{
    cStage s;
    s.m_strName = "rich";
    s.m_nWidth = 60;
    s.m_nHeight = 20;
    s.m_nLimitRight = 50;
    s.m_nBgm = 3;
    s.m_nSpeedLevel = 12;
    s.m_dGravity = 0.25;
    s.m_anHeroGeom[7] = 21;
    s.m_nScrollExtraX = 64;
    s.m_rule[2].m_bTop = 1;
    s.m_rule[2].m_nTop = 3;
    s.m_vecResultKinds = {1, 0, 1, 1, 0};

    s.m_vecBlockPal.resize(3);
    s.m_vecBlockPal[1].m_strName = "brick";
    s.m_vecBlockPal[1].m_nChip = 4;
    s.m_vecBlockPal[1].m_nItemSrc = kPalStage;
    s.m_vecBlockPal[1].m_nItemIdx = 1;
    s.m_vecBlockPal[2].m_nChip = 7;
    s.m_vecBlockPal[2].m_nHitKind = kHitDeadly;
    s.m_vecBlockPal[2].m_vecCond.resize(1);
    s.m_vecBlockPal[2].m_vecCond[0].m_nKind = 2;

    s.m_vecCharaPal.resize(3);
    cCharaDef& enemy = s.m_vecCharaPal[1];
    enemy.m_strName = "enemy";
    enemy.m_nChip = 12;
    enemy.m_nMhp = 30;
    enemy.m_vecFlow.resize(1);
    enemy.m_vecFlow[0].SetDefault();
    enemy.m_vecFlow[0].m_nTrigger = 2;
    enemy.m_vecFlow[0].m_vecCmd.resize(1);
    enemy.m_vecFlow[0].m_vecCmd[0].m_nKind = 0;
    s.m_vecCharaPal[2].m_nGroup = 4;

    s.m_vecItemPal.resize(2);
    s.m_vecItemPal[1].m_strName = "coin";
    s.m_vecItemPal[1].m_nChip = 3;
    s.m_vecItemPal[1].m_vecCmd.resize(1);
    s.m_vecItemPal[1].m_vecCmd[0].m_nList = 1;
    s.m_vecItemPal[1].m_vecCmd[0].m_nKind = 1;

    for (int x = 0; x < 4; ++x) {
        cBlock b = s.m_vecBlockPal[1];
        b.m_vecLinkFlag.assign(11, 0);
        b.m_nLinkSrc = kPalStage;
        b.m_nLinkIdx = 1;
        b.m_vecLinkFlag[0] = b.m_vecLinkFlag[2] = 1;
        b.m_nX = static_cast<int16_t>(x);
        b.m_nY = 14;
        s.m_vecBlockPlace.push_back(b);
    }
    cCharaDef hero;
    hero.m_nOperator = kOperatorPlayer;
    hero.m_nChip = 1;
    hero.m_nX = 2;
    hero.m_nY = 10;
    hero.m_nCarryItem = -1;
    s.m_vecCharaPlace.push_back(hero);
    cCharaDef e = enemy;
    e.m_nLinkSrc = kPalStage;
    e.m_nLinkIdx = 1;
    e.m_vecLinkFlag[36] = e.m_vecLinkFlag[23] = 1;
    e.m_nX = 20;
    e.m_nCarryItem = 0;
    s.m_vecCharaPlace.push_back(e);
    cItemDef coin = s.m_vecItemPal[1];
    coin.m_nX = 9;
    s.m_vecItemPlace.push_back(coin);

    s.m_vecBackground.resize(2);
    s.m_vecBackground[1].m_strPicture = "bmp\\sky.bmp";
    s.m_vecBackground[1].m_dScrollX = 0.5;
    s.m_vecBackground[1].m_bAutoX = 1;
    s.m_vecVarName.resize(3);
    s.m_vecVarName[1].m_strName = "coins";
    return s;
}

// The same stage without flows and item commands, which our writer puts in
// today's form: what the fixtures of older versions hold.
inline cStage WithoutFlows(cStage s)
{
    for (auto& c : s.m_vecCharaPal) c.m_vecFlow.clear();
    for (auto& c : s.m_vecCharaPlace) c.m_vecFlow.clear();
    for (auto& it : s.m_vecItemPal) it.m_vecCmd.clear();
    for (auto& it : s.m_vecItemPlace) it.m_vecCmd.clear();
    return s;
}

// Current format version set, as after start-up; Stage back to its default.
class StageTest : public deftest::DefTest {
protected:
    void SetUp() override
    {
        deftest::DefTest::SetUp();
        Stage.SetDefault();
    }
    void TearDown() override
    {
        Stage.SetDefault();
        deftest::DefTest::TearDown();
    }
};

}  // namespace stagetest
