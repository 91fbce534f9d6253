/*
 * Lays out the settings of a stage, its removal rules, background layers and variable names for a
 * given file version, and sets the values of a new stage. Each Init rebuilds the field table of
 * its record, and the order of its calls is the order of the values in the file, so moving one
 * breaks the reading of existing stages. The constructor picks the current layout and then sets
 * the defaults. SetSpeedLevel turns the speed level and the gravity into values per sub-step;
 * Validate calls it after a read and before a write.
 */
#include "stage/stage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/log.h"

void cObjRule::Init(int32_t v)
{
    ClearFieldTables();
    // A file below version 125 stores only the left flag, so the other three keep what the rule
    // held before the read.
    if (VersionAtLeast(v, 125)) {
        Field(m_bLeft);
        Field(m_bRight);
        Field(m_bTop);
        Field(m_bBottom);
    } else {
        Field(m_bLeft);
    }
    Field(m_nLeft);
    Field(m_nRight);
    Field(m_nTop);
    Field(m_nBottom);
}

void cBackground::Init(int32_t v)
{
    ClearFieldTables();
    if (VersionAtLeast(v, 62)) Field(m_bShow);
    Field(m_bFill);
    Field(m_nFillColour);
    Field(m_nLayer);
    if (VersionAtLeast(v, 61)) {
        Field(m_dScrollX);
        Field(m_dScrollY);
        Field(m_bAutoX);
        Field(m_bAutoY);
    }
    if (VersionAtLeast(v, 62)) {
        Field(m_dPosX);
        Field(m_dPosY);
    } else {
        // The two words lie where later files hold the position. They must be in the table, or the
        // picture name would be read from the wrong place.
        FieldEach(m_nDiscard);
    }
    Str(m_strPicture);
}

void cBackground::SetDefault()
{
    Clear();
    m_bShow = 1;
    m_nFillColour = 16;
    m_dScrollX = 0.1;
    m_dScrollY = 0.1;
}

void cStageVarName::Init(int32_t)
{
    ClearFieldTables();
    Str(m_strName);
}

cStage::cStage()
{
    for (auto& r : m_rule) r.Clear();
    UseLayout(kStageVersion);
    SetDefault();
}

void cStage::Init(int32_t v)
{
    ClearFieldTables();
    auto from = [v](int32_t n) { return VersionAtLeast(v, n); };
    Field(m_nWidth);
    Field(m_nEditor1);
    Field(m_nEditor2);
    Field(m_nHeight);
    Field(m_bLimitLeft);
    Field(m_bLimitRight);
    Field(m_bLimitTop);
    Field(m_bLimitBottom);
    Field(m_nLimitLeft);
    Field(m_nLimitRight);
    Field(m_nLimitTop);
    Field(m_nLimitBottom);
    Field(m_nFrameRate);
    Field(m_bTimeLimit);
    Field(m_nTimeLimit);
    Field(m_nTimeWarning);
    Field(m_nScrollModeX);
    Field(m_nScrollModeY);
    Field(m_nAutoScrollX);
    Field(m_nAutoScrollY);
    Field(m_dGravity);
    Field(m_nSpeedLevel);
    Field(m_nHitLevel);
    Field(m_nBgm);
    if (from(166)) Field(m_nBgmOption);
    if (from(199)) Field(m_bKeepBgm);
    Field(m_bLayers);
    Field(m_bCarryIn);
    Field(m_bCarryOut);
    // The status bar is stored before the quick clear.
    if (from(183)) Field(m_bStatusBar);
    if (from(184)) Field(m_bQuickClear);
    Field(m_bLivesCaption);
    if (from(225)) Field(m_bStartCaption);
    Field(m_bClearCaption);
    Field(m_bGameOverCaption);

    auto each = [this](int32_t* a, int first, int last) { FieldRunEach(a, first, last); };
    // An array can be stored in part, depending on the version. For m_anHeroGeom a version 160
    // file holds elements 4 to 11, a version 150 file only 4, 5 and 8 to 11. Upgrade fills the
    // gaps, so its version limits must match the ones here.
    if (from(200)) each(m_anHeroGeom, 0, 3);
    each(m_anHeroGeom, 4, 5);
    if (from(155)) each(m_anHeroGeom, 6, 7);
    each(m_anHeroGeom, 8, 11);
    if (from(200)) each(m_abHeroAlign, 0, 1);
    if (from(155)) each(m_abHeroAlign, 2, 3);
    if (from(200)) each(m_anBoxShow, 0, 0);
    each(m_anBoxShow, 1, 3);
    if (from(200)) each(m_anBoxColour, 0, 0);
    each(m_anBoxColour, 1, 3);
    if (from(200)) each(m_anCharaGeom, 0, 3);
    each(m_anCharaGeom, 4, 5);
    if (from(155)) each(m_anCharaGeom, 6, 7);
    each(m_anCharaGeom, 8, 9);
    if (from(200)) each(m_abCharaAlign, 0, 1);
    if (from(155)) each(m_abCharaAlign, 2, 3);
    FieldEach(m_anItemBox);
    FieldEach(m_anHeroExtraBox);
    FieldEach(m_anSpareBoxA);
    FieldEach(m_anCharaExtraBox);
    FieldEach(m_anSpareBoxB);
    Field(m_nSpare);

    Field(m_nScrollExtraX);
    Field(m_nScrollExtraY);
    // The values from here to the sub-step maximum speed, and the fall delay, have places in the
    // file although they are derived. Validate has SetSpeedLevel overwrite whatever was read.
    Field(m_nSubSteps);
    Field(m_dSubSteps);
    Field(m_dSubStepsSq);
    Field(m_dMaxSpeed);
    Field(m_dGravityStep);
    Field(m_dMaxSpeedStep);
    Field(m_nFallDelay);
    Field(m_bOnScreenOnly);
    Field(m_nCharaGuard);
    Field(m_nCharaInvincible);
    Field(m_nHeroGuard);
    Field(m_nHeroInvincible);
    Str(m_strName);
}

void cStage::FieldRunEach(int32_t* a, int first, int last)
{
    for (int i = first; i <= last; ++i) FieldRun(&a[i], 1);
}

// The values per sub-step are not derived here, so SetSpeedLevel or Validate has to run before
// they are used.
void cStage::SetDefault()
{
    Clear();
    m_vecBlockPlace.clear();
    m_vecCharaPlace.clear();
    m_vecItemPlace.clear();
    m_vecBlockPal.assign(1, cBlock());
    m_vecCharaPal.assign(1, cCharaDef());
    m_vecItemPal.assign(1, cItemDef());

    m_nTimeLimit = 200;
    m_bTimeLimit = 0;
    m_nTimeWarning = 20;
    m_dGravity = kDefaultGravity;
    m_nFrameRate = 60;
    m_nSpeedLevel = 10;
    m_nHitLevel = 0;
    m_bLayers = 1;
    m_bOnScreenOnly = 1;
    m_bStatusBar = 1;
    m_bQuickClear = 0;
    m_bLivesCaption = 0;
    m_bStartCaption = 1;
    m_bClearCaption = 1;
    m_bGameOverCaption = 1;
    m_nCharaInvincible = 0;
    m_nCharaGuard = 30;
    m_nHeroInvincible = 0;
    m_nHeroGuard = 30;

    m_vecBackground.assign(1, cBackground());
    m_vecBackground[0].SetDefault();
    m_vecBackground[0].m_bFill = 1;
    m_vecResultKinds.assign(kResultKindCount, 1);

    for (int i = 0; i < kObjRuleCount; ++i) {
        cObjRule& r = m_rule[i];
        // Rules 0 to 2 start with no edge flagged. Rule 3 removes right at the edge of the view,
        // rule 4 at 10 blocks beyond it.
        bool bShots = i >= 3;
        r.m_bLeft = r.m_bRight = r.m_bTop = r.m_bBottom = bShots ? 1 : 0;
        int32_t n = i == 4 ? 10 : 0;
        r.m_nLeft = r.m_nRight = r.m_nTop = r.m_nBottom = n;
    }

    static constexpr int32_t kHeroGeom[12] = {16, 24, 16, 16, 16, 24, 16, 16, 12, 8, 16, 16};
    static constexpr int32_t kCharaGeom[10] = {16, 24, 16, 16, 12, 24, 12, 16, 30, 30};
    static constexpr int32_t kAlign[4] = {1, 0, 1, 0};
    std::copy(std::begin(kHeroGeom), std::end(kHeroGeom), m_anHeroGeom);
    std::copy(std::begin(kCharaGeom), std::end(kCharaGeom), m_anCharaGeom);
    std::copy(std::begin(kAlign), std::end(kAlign), m_abHeroAlign);
    std::copy(std::begin(kAlign), std::end(kAlign), m_abCharaAlign);
    m_anItemBox[0] = m_anItemBox[1] = 28;
    for (int32_t* box : {m_anHeroExtraBox, m_anSpareBoxA, m_anCharaExtraBox, m_anSpareBoxB}) box[0] = box[1] = 16;
    m_nSpare = 1;
}

void cStage::SetSpeedLevel(int32_t level)
{
    m_nSpeedLevel = level;
    // Levels 11 to 19 give 1 to 9 sub-steps with the maximum speed fixed at 60 per frame. Level 15
    // gives 5 sub-steps of at most 12 each, while level 5 gives 5 sub-steps of at most 6, which is
    // 30 per frame.
    bool bFixedLimit = level >= 11 && level <= 19;
    int32_t n = bFixedLimit ? level - 10 : level;
    // Below level 1 the data model has no meaning; one sub-step keeps the
    // physics finite. Far above what any stage needs, a frame would take
    // unbounded time.
    n = std::clamp(n, 1, kMaxSubSteps);
    m_nSubSteps = n;
    m_dSubSteps = n;
    m_nTenthSteps = 6 * n;
    m_dSubStepsSq = static_cast<double>(n) * n;
    m_dMaxSpeed = bFixedLimit ? 60.0 : 6.0 * n;
    m_nFallDelay = 8 * n;
    // A gravity that is no number would make every fall and jump one.
    if (!std::isfinite(m_dGravity)) {
        RunLog("Stage gravity is not a number; the default %.1f is used", kDefaultGravity);
        m_dGravity = kDefaultGravity;
    }
    m_dMaxSpeedStep = m_dMaxSpeed / n;
    // Gravity is divided by n twice: once because it is added n times a frame, and once because
    // the speed it adds to is itself per sub-step. With 0.4 and 5 sub-steps each one adds 0.016.
    m_dGravityStep = m_dGravity / (static_cast<double>(n) * n);
}

// Gives the first hero in list order, so further ones are ignored, and -1 when there is none, on
// which LoadStageFile refuses the stage.
int32_t cStage::FindHero() const
{
    for (size_t i = 0; i < m_vecCharaPlace.size(); ++i)
        if (m_vecCharaPlace[i].IsHero()) return static_cast<int32_t>(i);
    return -1;
}

// The result has no palette entries at all, not even the neutral entry 0. out must be a different
// stage, since the clears at the end would otherwise empty this one.
void cStage::CopySettingsTo(cStage& out)
{
    out.CopyFrom(*this);
    out.m_vecResultKinds = m_vecResultKinds;
    for (int i = 0; i < kObjRuleCount; ++i) out.m_rule[i] = m_rule[i];
    out.m_vecBackground = m_vecBackground;
    out.m_vecVarName = m_vecVarName;
    out.m_vecBlockPlace.clear();
    out.m_vecCharaPlace.clear();
    out.m_vecItemPlace.clear();
    out.m_vecBlockPal.clear();
    out.m_vecCharaPal.clear();
    out.m_vecItemPal.clear();
}
