// Reading System.dat and bringing an older file up to the current model.
#include <cstring>
#include <functional>
#include <iterator>

#include "base/log.h"
#include "platform/text.h"
#include "project/sysdata.h"
#include "project/sysdata_lists.h"

namespace {

constexpr int32_t kTextCount = 29;
constexpr int32_t kSettingCount = 10;
constexpr int32_t kCarryCount = 25;

void InsertText(cSysData& s, int32_t k, const char* text) { InsertKeepLength(s.m_vSysTexts, kTextCount, k, std::string(text)); }

void InsertSetting(cSysData& s, int32_t k, const char* key, int32_t number)
{
    cIniSetting setting;
    setting.SetNumber(key, number);
    InsertKeepLength(s.m_vIniSettings, kSettingCount, k, setting);
}

void InsertCarryFlag(cSysData& s, int32_t k, uint8_t flag) { InsertKeepLength(s.m_vCarryFlags, kCarryCount, k, flag); }

struct cUpgradeStep {
    int32_t below;  // applies to files older than this version
    void (*apply)(cSysData&);
};

// One step per version, in ascending order; each sees what the earlier ones did.
constexpr cUpgradeStep kUpgradeSteps[] = {
    {113, [](cSysData& s) { s.m_bKeepFlaggedFlows = 0; }},
    {157, [](cSysData& s) { s.m_bTitleMenuPictures = 0; }},
    {167,
     [](cSysData& s) {
         s.m_bMapShowScore = 1;
         s.m_bMapMenuShowTotal = 1;
         s.m_bListShowHighScore = 1;
         s.m_bListShowTotal = 1;
     }},
    {168, [](cSysData& s) { InsertCarryFlag(s, 16, 1); }},
    {169,
     [](cSysData& s) {
         cCmdItem autoSave;
         autoSave.m_bEnabled = 1;
         autoSave.m_strLabel = SJ("オートセーブ");
         InsertKeepLength(s.m_cmdWorldMap, 4, 1, autoSave);
         InsertText(s, 12, SJ("保存先が不明です！一度は「セーブ」して下さい！"));
         InsertText(s, 12, SJ("オートセーブＯＦＦ"));
         InsertText(s, 12, SJ("オートセーブＯＮ"));
     }},
    {170, [](cSysData& s) { s.m_bTextCentreGlyphs = 0; }},
    {181,
     [](cSysData& s) {
         // Such files store no ranking modes: these are the four defaults.
         for (int32_t mode = 0; mode < kPlayModeCount; ++mode) {
             cSysRankMode& r = s.m_vRankModes.At(mode);
             r.m_vKinds.resize(kRankKindCount);
             r.m_vKinds.At(3) = 0;
             r.m_vKinds.At(4) = 0;
         }
         InsertText(s, 8, SJ("残りHP"));
         InsertText(s, 9, SJ("残りSP"));
     }},
    {184, [](cSysData& s) { s.m_bReplay = 1; }},
    {185, [](cSysData& s) { s.m_bExtraLife = 1; }},
    {187,
     [](cSysData& s) {
         s.m_bTransmit = 0;
         s.m_rgbTransmit = cRgb{0, 177, 0};
     }},
    {188,
     [](cSysData& s) {
         s.m_bStoryRestore = 1;
         s.m_bChallengeRestore = 1;
         s.m_bFreeRestore = 1;
     }},
    {191,
     [](cSysData& s) {
         s.m_vLivesInfinite.assign({0, 0, 0, 1});
         s.m_bDeathMenu = 0;
         s.m_bMapShowLives = 0;
     }},
    {192, [](cSysData& s) { s.m_bTestRestore = 1; }},
    {193,
     [](cSysData& s) {
         InsertText(s, 22, SJ("リトライ"));
         InsertText(s, 23, SJ("マップへ戻る"));
     }},
    {201, [](cSysData& s) { InsertCarryFlag(s, 14, 0); }},
    {202,
     [](cSysData& s) {
         s.m_vScreenBgmLoop.resize(4);
         s.m_vScreenBgmLoop.Fill(1);
     }},
    {205, [](cSysData& s) { s.m_nFontName = 60; }},
    {210, [](cSysData& s) { InsertCarryFlag(s, 9, 0); }},
    {214, [](cSysData& s) { s.m_nCompat214 = 1; }},
    {224,
     [](cSysData& s) {
         s.m_bStoryPauseA = 0;
         s.m_bChallengePause = 0;
     }},
    {261, [](cSysData& s) { s.m_nCompat261 = 1; }},
    {272, [](cSysData& s) { s.m_bDeathSwitch = 0; }},
    {286,
     [](cSysData& s) {
         InsertSetting(s, 0, "Direct3D", 1);
         cIniSetting& vsync = s.m_vIniSettings.At(3);
         if (vsync.m_nDefault >= 3) vsync.m_nDefault = 2;
     }},
    {287, [](cSysData& s) { s.m_bD3DGraphicSwitch = 0; }},
    {289, [](cSysData& s) { s.m_bPaletteCycle = s.m_bTransmit ? 0 : 1; }},
    {501,
     [](cSysData& s) {
         s.m_vCarryReset.resize(kCarryCount);
         s.m_vCarryReset.Fill(0);
     }},
    {515, [](cSysData& s) { s.m_nPaletteAnimStep = 16; }},
    {525, [](cSysData& s) { s.m_nCompat525 = 1; }},
    {555, [](cSysData& s) { s.m_nCompat555 = 1; }},
    {567, [](cSysData& s) { InsertSetting(s, 4, "DD_VideoStretch", 0); }},
    {568,
     [](cSysData& s) {
         InsertSetting(s, 4, "D3D_FontCache", 0);
         InsertSetting(s, 5, "DD_FontCache", 1);
     }},
    {587,
     [](cSysData& s) {
         s.m_vStatusItems.resize(5);
         for (int32_t item : {2, 3}) {
             s.m_vStatusItems.At(item).m_nLowLimit = 33;
             s.m_vStatusItems.At(item).m_bLowPercent = 1;
         }
     }},
    // Only files of 616 or older take the old rule; 617 to 636 already behave anew.
    {637, [](cSysData& s) { s.m_nCompat637 = static_cast<uint32_t>(nFileVersion) <= 616 ? 1 : 0; }},
    {669, [](cSysData& s) { s.m_nCompat669 = 1; }},
    {670,
     [](cSysData& s) {
         s.m_nColorModeD3D = 0;
         s.m_nColorModeDD = 2;
     }},
    {672,
     [](cSysData& s) {
         s.m_vIniSettings.resize(kSettingCount);
         s.m_vIniSettings.At(9).SetNumber("English", 0);
     }},
    {677, [](cSysData& s) { s.m_nCompat677 = 1; }},
    {695, [](cSysData& s) { s.m_nCompat695 = 1; }},
    {696, [](cSysData& s) { s.m_nCompat696 = 1; }},
    {697, [](cSysData& s) { s.m_nCompat697 = 1; }},
    {721, [](cSysData& s) { s.m_nCompat721 = 1; }},
    {728, [](cSysData& s) { s.m_nCompat728 = 1; }},
    {733, [](cSysData& s) { s.m_nCompat733 = 1; }},
    {744, [](cSysData& s) { s.m_nCompat744 = 1; }},
    {749, [](cSysData& s) { s.m_nCompat749 = 1; }},
    {752, [](cSysData& s) { s.m_nCompat752 = 1; }},
    {756, [](cSysData& s) { InsertText(s, 22, SJ("マップへ戻る")); }},
    {757, [](cSysData& s) { s.m_bStoryPauseB = 0; }},
    {763,
     [](cSysData& s) {
         s.m_nCompat763a = 1;
         s.m_nCompat763b = 1;
     }},
    {768, [](cSysData& s) { s.m_nCompat768 = 1; }},
    {773, [](cSysData& s) { s.m_nCompat773 = 1; }},
    {781, [](cSysData& s) { s.m_nCompat781 = 1; }},
    {782, [](cSysData& s) { s.m_nCompat782 = 1; }},
    {783, [](cSysData& s) { s.m_nCompat783 = 1; }},
};

}  // namespace

bool cSysData::Read(cRecordFile& f)
{
    // Every editor writes the fields its version registers: a base block that
    // names none is no System.dat.
    int32_t nFields = 0;
    if (f.Remaining() >= sizeof nFields) std::memcpy(&nFields, f.Bytes().data() + f.Position(), sizeof nFields);
    bool ok = cRecord::Read(f);
    m_bUsable = ok && nFields > 0;
    // A damaged base block ends the file, so the lists find nothing and keep
    // their values; the upgrades still bring what was read up to date.
    ok = ReadLists(f) && ok;
    if (VersionBelow(nFileVersion, kSysDataVersion)) Upgrade();
    Normalize();
    return ok;
}

bool cSysData::ReadLists(cRecordFile& f)
{
    const int32_t v = nFileVersion;
    // What the lists held before: from a damaged count on, every list is read
    // from the wrong bytes (a settings list whose keys match no System.ini
    // line, a text list a few entries short), so those lists go back to this.
    const cSysData before = *this;
    const bool bListsThere = f.Remaining() != 0;
    struct cList {
        int32_t nFrom;    // the first version that stores it
        size_t nLength;   // what a file of the current version holds
        std::function<bool()> read;
        std::function<size_t()> count;
        std::function<void()> restore;
    };
#define RT_SYS_LIST(from, length, member, reader)                                                     \
    cList { from, length, [&] { return reader; }, [&] { return member.size(); }, [&] { member = before.member; } }
    const cList lists[] = {
        RT_SYS_LIST(0, 25, m_vCarryFlags, ReadPodVector(f, m_vCarryFlags)),
        RT_SYS_LIST(501, 25, m_vCarryReset, ReadPodVector(f, m_vCarryReset)),
        RT_SYS_LIST(0, 5, m_vStatusItems, ReadRecordVector(f, m_vStatusItems, cSysStatusItem())),
        RT_SYS_LIST(0, 4, m_vLives, ReadPodVector(f, m_vLives)),
        RT_SYS_LIST(191, 4, m_vLivesInfinite, ReadPodVector(f, m_vLivesInfinite)),
        RT_SYS_LIST(186, 4, m_vRankModes, ReadRecordVector(f, m_vRankModes, cSysRankMode())),
        RT_SYS_LIST(0, 29, m_vSysTexts, ReadTextList(f, m_vSysTexts)),
        RT_SYS_LIST(0, 17, m_vSysSounds, ReadTextList(f, m_vSysSounds)),
        RT_SYS_LIST(0, 4, m_vScreenBgm, ReadPodVector(f, m_vScreenBgm)),
        RT_SYS_LIST(202, 4, m_vScreenBgmLoop, ReadPodVector(f, m_vScreenBgmLoop)),
        RT_SYS_LIST(0, 7, m_cmdTitle, ReadRecordVector(f, m_cmdTitle, cCmdItem())),
        RT_SYS_LIST(0, 4, m_cmdWorldMap, ReadRecordVector(f, m_cmdWorldMap, cCmdItem())),
        RT_SYS_LIST(0, 6, m_cmdOption, ReadRecordVector(f, m_cmdOption, cCmdItem())),
        RT_SYS_LIST(674, 4, m_vRankModeTexts, ReadTextList(f, m_vRankModeTexts)),
        RT_SYS_LIST(0, 10, m_vIniSettings, ReadRecordVector(f, m_vIniSettings, cIniSetting())),
    };
#undef RT_SYS_LIST
    constexpr size_t kLists = std::size(lists);
    // A record image of a list with more entries than its version stores is
    // one read from the wrong bytes: damage, as below, not a fatal error.
    const eRecordSource source = f.Source();
    f.SetSource(eRecordSource::Outside);
    size_t failed = kLists;  // the first list not read whole
    for (size_t i = 0; i < kLists && failed == kLists; ++i)
        if (VersionAtLeast(v, lists[i].nFrom) && !lists[i].read()) failed = i;
    f.SetSource(source);
    // Bytes after the last list: a count before them is short.
    if (failed == kLists && f.Remaining() == 0) return true;
    // A cut file or a damaged count: the damage lies at the first list of a
    // current file whose count is not its usual one, else at the list that
    // failed; with bytes left over and no such list, anywhere.
    size_t damaged = failed == kLists ? 0 : failed;
    if (!VersionBelow(v, kSysDataVersion))
        for (size_t i = 0; i < failed; ++i)
            if (lists[i].count() != lists[i].nLength) {
                damaged = i;
                break;
            }
    for (size_t i = damaged; i < kLists; ++i) lists[i].restore();
    if (bListsThere)
        RunLog("%s : its lists from list %zu on are damaged; they keep their previous values", f.Name().c_str(),
               damaged + 1);
    return false;
}

void cSysData::Upgrade()
{
    for (const cUpgradeStep& step : kUpgradeSteps)
        if (VersionBelow(nFileVersion, step.below)) step.apply(*this);
}

void cSysData::Normalize()
{
    // The save data keeps one entry per challenge stage: a negative count means
    // none, and an absurd one must not make every save allocate millions.
    if (m_nChallengeStages < 0) m_nChallengeStages = 0;
    if (m_nChallengeStages > kMaxChallengeStages) m_nChallengeStages = kMaxChallengeStages;
}

void cSysData::Validate(int32_t nBgmCount)
{
    for (int32_t i = 0; i < m_vScreenBgm.Count(); ++i)
        if (static_cast<uint32_t>(m_vScreenBgm.At(i)) >= static_cast<uint32_t>(nBgmCount)) m_vScreenBgm.At(i) = 0;
}

int cSysData::Load(const std::string& path, int32_t nBgmCount)
{
    if (!LoadFile(path) || !m_bUsable) {
        RunLogErrBox(SJ("%s の読み込みに失敗…"), path.c_str());
        return 0;
    }
    Validate(nBgmCount);
    return 1;
}
