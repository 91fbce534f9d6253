// The project's record files, written by the runtime's own record classes
// from the runtime's own globals, so the demo starts from exactly the state
// the runtime starts from.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/record.h"
#include "demo_files.h"
#include "demo_stage.h"
#include "demo_sounds.h"
#include "platform/fs.h"
#include "platform/savefile.h"
#include "platform/text.h"
#include "project/chara_effect_records.h"
#include "project/database.h"
#include "project/sword_effect_records.h"
#include "project/sysdata.h"
#include "stage/common_palette.h"

namespace demo {

namespace {

template <class T>
bool WriteList(const char* path, cVecChk<T>& list)
{
    RecordFilePtr f = CreateRecordFile(path);
    if (!f) {
        std::fprintf(stderr, "make-demo: cannot create %s\n", path);
        return false;
    }
    WriteRecordVector(*f, list);
    return CloseRecordFile(f);
}

std::string RealPath(std::string_view winPath)
{
    std::string p(winPath);
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// One record of each kind the raster, pixel, colour and geometric effects serve: name, kind and
// the five parameters (time in tenths, start, end, then per kind).
struct cEffectDef {
    const char* szName;
    int32_t nKind;
    int32_t nParam[5];
};
const cEffectDef kCharaEffects[] = {
    {"破裂", kCharaEffBurst, {5, 0, 32, 0, 0}},          {"分割（横）", kCharaEffSplitH, {5, 0, 32, 4, 0}},
    {"分割（縦）", kCharaEffSplitV, {5, 0, 32, 4, 0}},   {"波（横）", kCharaEffWaveH, {10, 0, 32, 2, 2}},
    {"波（縦）", kCharaEffWaveV, {10, 0, 32, 2, 2}},     {"回転（奥）", kCharaEffRotateDepth, {10, 0, 256, 0, 0}},
    {"モザイク", kCharaEffMosaic, {10, 1, 8, 0, 0}},      {"ぼかし", kCharaEffBlur, {10, 1, 4, 0, 0}},
    {"回転A", kCharaEffRotateA, {10, 0, 360, 0, 0}},      {"回転B", kCharaEffRotateB, {10, 0, -360, 0, 0}},
    {"円", kCharaEffCircle, {10, 24, 0, 1, 0}},           {"レンズ", kCharaEffLens, {10, 0, 16, 0, 0}},
    {"色変化", kCharaEffColour, {10, 1, 4, 31, 0}},       {"半透明", kCharaEffTranslucent, {20, 9999, 9999, 0, 0}},
    {"点滅", kCharaEffBlink, {10, 2, 0, 0, 0}},           {"拡大", kCharaEffZoom, {10, 32, 64, 0, 0}},
};
const cEffectDef kScrEffects[] = {
    {"分割（横）", kScrEffSplitH, {10, 0, 640, 15, 0}}, {"分割（縦）", kScrEffSplitV, {10, 0, 480, 20, 0}},
    {"波（横）", kScrEffWaveH, {20, 0, 64, 4, 8}},       {"波（縦）", kScrEffWaveV, {20, 0, 48, 4, 10}},
    {"モザイク", kScrEffMosaic, {10, 1, 60, 0, 0}},      {"回転", kScrEffRotate, {20, 0, 360, 0, 0}},
    {"円", kScrEffCircle, {20, 0, 600, 1, 0}},          {"レンズ", kScrEffLens, {20, 0, 200, 0, 0}},
    {"移動", kScrEffMove, {10, 0, 0, 640, 0}},          {"振動（横）", kScrEffShakeH, {10, 8, 6, 0, 0}},
    {"点滅", kScrEffBlink, {10, 10, 0, 0, 0}},          {"拡大（待つだけ）", kScrEffZoom, {10, 640, 640, 0, 0}},
    {"振動（縦）", kScrEffShakeV, {10, 4, 4, 0, 0}},
};

// Index 0 stays the "no effect" entry; the demo's effects follow it.
template <class Rec, size_t N>
void FillEffects(cVecChk<Rec>& list, const cEffectDef (&defs)[N])
{
    list.resize(1);
    for (const cEffectDef& d : defs) {
        Rec r;
        r.SetDefault();
        r.m_strName = plat::Utf8ToSjis(d.szName);
        r.m_nKind = d.nKind;
        for (int i = 0; i < 5; ++i) r.m_nParam[i] = d.nParam[i];
        list.push_back(r);
    }
}

void FillDatabase()
{
    // The swing: a short blade, then a longer one, a tenth of a second each.
    // Type 0 stands before it with the same pictures: every type's pictures load.
    Database.m_vecSwordType.resize(kSwordSwing);
    for (cSwordTypeRec& unused : Database.m_vecSwordType) {
        unused.m_strFile0 = kSwordFiles[0];
        unused.m_strFile1 = kSwordFiles[1];
    }
    cSwordTypeRec& swing = Database.m_vecSwordType.emplace_back();
    swing.SetDefault();
    swing.m_strName = "Swing";
    swing.m_strFile0 = kSwordFiles[0];
    swing.m_strFile1 = kSwordFiles[1];
    swing.m_vecFrame.clear();
    for (int i = 0; i < kSwordFrames; ++i) {
        cSwordTypeSubRec& frame = swing.m_vecFrame.emplace_back();
        frame.SetDefault();
        frame.m_nSrcY = i * kSwordHeight;
        frame.m_nWidth = kSwordLengths[i];
        frame.m_nHeight = kSwordHeight;
        frame.m_nOffsetY = 8;
        frame.m_nTime = 1;
    }
    FillEffects(Database.m_vecCharaEffect, kCharaEffects);
    // Invincible characters draw 4 cells on, block characters 8; flyers keep theirs.
    if (Database.m_vecAnimeSet.Count() == 0) Database.m_vecAnimeSet.resize(1);
    cAnimeSetRec& set = Database.m_vecAnimeSet.At(0);
    set.m_nChipOffsetA = 4;
    set.m_nChipOffsetB = 8;
    set.m_nChipOffsetC = 0;
    // The arena's cheer: no offsets (the cheer frames plus any would leave the
    // sheet's 20 columns, and the columns they skip to look the same), motions
    // that raise the arms, the standing ones bouncing, the moving ones walking.
    auto frames = [](cAnimeRec& anim, std::initializer_list<int32_t> cells, int32_t tenths) {
        anim.m_vecFrame.clear();
        for (const int32_t c : cells) {
            cAnimeFrameRec& f = anim.m_vecFrame.emplace_back();
            f.SetDefault();
            f.m_nFrame = c;
            f.m_nTime = tenths;
        }
    };
    Database.m_vecAnimeSet.resize(kCheerAnimeSet + 1);
    cAnimeSetRec& cheer = Database.m_vecAnimeSet.At(kCheerAnimeSet);
    cheer.SetDefault();
    cheer.m_strName = "Cheer";
    cheer.m_nChipOffsetA = 0;
    cheer.m_nChipOffsetB = 0;
    cheer.m_nChipOffsetC = 0;
    const std::initializer_list<int32_t> bounce = {kCheerFrame, kCheerFrame + 1};
    const std::initializer_list<int32_t> walk = {kCheerFrame, kCheerFrame + 1, kCheerFrame + 2, kCheerFrame + 3};
    for (int32_t m = 0; m < cheer.m_vecMotion.Count(); ++m)
        frames(cheer.m_vecMotion.At(m), m % 2 ? walk : bounce, m % 2 ? 1 : 3);
    // The wave: arms down and up three times, a tenth each, then the base set again.
    Database.m_vecAnime.resize(kWaveAnime + 1);
    cAnimeRec& wave = Database.m_vecAnime.At(kWaveAnime);
    wave.Reset();
    wave.m_strName = "Wave";
    frames(wave, {0, kCheerFrame, 0, kCheerFrame, 0, kCheerFrame}, 1);
    FillEffects(Database.m_vecScrEffect, kScrEffects);
    // The spark, one tenth of a second a frame; record 0 stays the looping default.
    Database.m_vecEffect.resize(kSparkEffect);
    cEffectRec& spark = Database.m_vecEffect.emplace_back();
    spark.SetDefault();
    spark.m_strName = "Spark";
    spark.m_strFile = kSparkFile;
    spark.m_nCellW = spark.m_nCellH = kSparkCell;
    spark.m_nOpt = 1;
    spark.m_vecFrame.clear();
    for (int f = 0; f < kSparkFrames; ++f) {
        cEffectFrameRec& frame = spark.m_vecFrame.emplace_back();
        frame.SetDefault();
        frame.m_nFrame = f;
    }
    Database.m_vecPicture.resize(kSignPicture);
    cPictureRec& sign = Database.m_vecPicture.emplace_back();
    sign.SetDefault();
    sign.m_strName = "Sign";
    sign.m_strFile = kSignFile;
    // One animation graphic in cells of two blocks.
    if (Database.m_vecBmpCharaExc.Count() <= kAnimeGraphic) Database.m_vecBmpCharaExc.resize(kAnimeGraphic + 1);
    cBmpCharaExcRec& spinner = Database.m_vecBmpCharaExc.At(kAnimeGraphic);
    spinner.m_strName = "Spinner";
    spinner.m_strFile = kAnimeGraphicFile;
    spinner.m_bBigCell = 1;
    spinner.m_nCellSize = kAnimeGraphicCell;
    Database.m_vecSound.resize(kSoundRecordCount);
    for (int k = 0; k < kSoundRecordCount; ++k) {
        Database.m_vecSound.At(k).m_strName = kSoundRecordNames[k];
        Database.m_vecSound.At(k).m_strFile = kSoundRecordFiles[k];
    }
    Database.m_vecBgm.resize(kBgmRecordCount);
    for (int k = 0; k < kBgmRecordCount; ++k) {
        Database.m_vecBgm.At(k).m_strName = kBgmRecordNames[k];
        Database.m_vecBgm.At(k).m_strFile = kBgmRecordFiles[k];
    }
}

void FillSysData()
{
    SysData.m_strTitle = "Demo Quest";
    for (int i = 0; i < kSysSoundCount; ++i) SysData.m_vSysSounds.At(i) = kSysSoundFiles[i];
    SysData.m_vScreenBgm.assign({1, 3, 5, 4});  // title, world map, stage select, options
    // Every option on the options screen, each labelled by what it edits.
    const char* const optionLabels[] = {SJ("カラー"), "BGM", "SE", SJ("ランキング登録"), SJ("ランキング登録名"),
                                        SJ("もどる")};
    SysData.m_cmdOption.assign(6, cCmdItem());
    for (int32_t i = 0; i < 6; ++i) {
        SysData.m_cmdOption.At(i).m_bEnabled = 1;
        SysData.m_cmdOption.At(i).m_strLabel = optionLabels[i];
    }
    // Free play ranks all five kinds, so the stage's tables can be shown.
    cSysRankMode& free = SysData.m_vRankModes.At(kPlayFree);
    free.m_bRanking = 1;
    free.m_vKinds.assign(kRankKindCount, 1);
    // Two challenge stages, the second opened by clearing the first; ranked by
    // all five kinds, so the stage select's panel can switch kinds.
    SysData.m_nChallengeStages = kChallengeStages;
    SysData.m_bChallengeAllOpen = 0;
    cSysRankMode& challenge = SysData.m_vRankModes.At(kPlayChallenge);
    challenge.m_bRanking = 1;
    challenge.m_vKinds.assign(kRankKindCount, 1);
    // Story mode counts its lives and ranks by all five kinds.
    SysData.m_vLives.At(kPlayStory) = 3;
    SysData.m_vLivesInfinite.At(kPlayStory) = 0;
    cSysRankMode& story = SysData.m_vRankModes.At(kPlayStory);
    story.m_bRanking = 1;
    story.m_vKinds.assign(kRankKindCount, 1);
    // An extra life every 1000 points.
    // The status bar: the stage score, the life gauge with its number, the lives.
    for (int i = 0; i < 5; ++i) SysData.m_vStatusItems.At(i).m_bShow = i == 1 || i == 2 || i == 4;
    SysData.m_vStatusItems.At(1).m_nDigits = 5;
    SysData.m_vStatusItems.At(2).m_bShowValue = 1;
    SysData.m_bExtraLife = 1;
    SysData.m_nExtraLifeScore = 1000;
    // Every title item is offered.
    for (cCmdItem& item : SysData.m_cmdTitle) item.m_bEnabled = 1;
}

}  // namespace

bool MakeProjectFolders(std::string_view winPath)
{
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(RealPath(winPath)).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return !ec;
}

bool WriteProjectFile(std::string_view winPath, std::string_view bytes)
{
    std::string error;
    if (!MakeProjectFolders(winPath) || !plat::WriteFileAtomic(plat::ResolveProjectPath(winPath), bytes, &error)) {
        std::fprintf(stderr, "make-demo: cannot write %.*s %s\n", int(winPath.size()), winPath.data(), error.c_str());
        return false;
    }
    return true;
}

bool WriteRecords()
{
    for (const char* path : DatabaseFilePaths) MakeProjectFolders(path);
    FillDatabase();
    bool ok = WriteList(DatabaseFilePaths[0], Database.m_vecAnimeSet) && WriteList(DatabaseFilePaths[1], Database.m_vecAnime) &&
              WriteList(DatabaseFilePaths[2], Database.m_vecBmpCharaExc) &&
              WriteList(DatabaseFilePaths[3], Database.m_vecSwordType) && WriteList(DatabaseFilePaths[4], Database.m_vecEffect) &&
              WriteList(DatabaseFilePaths[5], Database.m_vecCharaEffect) &&
              WriteList(DatabaseFilePaths[6], Database.m_vecScrEffect) &&
              WriteList(DatabaseFilePaths[7], Database.m_vecPicture) && WriteList(DatabaseFilePaths[8], Database.m_vecSound) &&
              WriteList(DatabaseFilePaths[9], Database.m_vecBgm);
    if (!ok) return false;
    FillSysData();
    if (!SysData.SaveFile("data\\System.dat")) {
        std::fprintf(stderr, "make-demo: cannot write data\\System.dat\n");
        return false;
    }
    // The common palette with its default entries (each list padded to two).
    if (!CommonPalette.SaveFile("data\\CommonPalette.cplt4")) {
        std::fprintf(stderr, "make-demo: cannot write data\\CommonPalette.cplt4\n");
        return false;
    }
    return WriteWorldMap() && WriteDamagedStages() && WriteChallengeStages() && WriteTwoPartStage() &&
           WriteLayerStage() && WriteHeavyStage() && WriteArenaStage() && WriteShowStage();
}

bool WriteSystemIni()
{
    // Direct3D in a window: no boot dialog. The file must end with its Exit line.
    const char* text =
        "Direct3D=1\n"
        "WindowMode=1\n"
        "Bpp=0\n"
        "VSync=2\n"
        "D3D_FontCache=0\n"
        "DD_FontCache=1\n"
        "DD_VideoStretch=0\n"
        "ShowFps=0\n"
        "English=0\n"
        "Exit\n";
    return WriteProjectFile("System.ini", text);
}

namespace {

// Key timeline lines by frame; lines of one frame keep their order.
class cTimeline {
public:
    void Key(int at, const char* key, bool down) { m_vLines.push_back({at, key, down}); }
    // Pressed on frame `at`, let go `hold` frames later.
    void Press(int at, const char* key, int hold)
    {
        Key(at, key, true);
        Key(at + hold, key, false);
    }
    std::string Text() const
    {
        std::vector<cLine> lines = m_vLines;
        std::stable_sort(lines.begin(), lines.end(), [](const cLine& a, const cLine& b) { return a.nAt < b.nAt; });
        std::string out;
        for (const cLine& l : lines)
            out += std::to_string(l.nAt) + " " + l.pKey + (l.bDown ? " down\n" : " up\n");
        return out;
    }

private:
    struct cLine {
        int nAt;
        const char* pKey;
        bool bDown;
    };
    std::vector<cLine> m_vLines;
};

}  // namespace

bool WriteKeyTimeline()
{
    // Play starts on frame 169; Z closes the opening message, which holds the
    // game from frame 170, as soon as its guard allows (10 frames later).
    // Right over the two coins and the gem; back off the gem and onto it
    // again; on into the first walker (both hit, the walker dies, the hero
    // keeps 2 of 3 HP); onto the ferry in the first gap at frame 406, which
    // carries the hero across and back while it stands on it.
    cTimeline ferry;
    ferry.Key(1, "Right", true);
    ferry.Press(180, "Z", 3);
    ferry.Key(272, "Right", false);
    ferry.Key(272, "Left", true);
    ferry.Key(290, "Left", false);
    ferry.Key(290, "Right", true);
    ferry.Key(407, "Right", false);
    // On to the goal: off the ferry at the far bank, the sword swung every
    // 12 frames (three enemies fall to it; nothing else touches the hero,
    // which keeps its 2 HP), the spring throws the hero to the brink of the
    // spiked gap and a jump from its landing clears it; the goal is reached
    // on frame 838, Right let go after it.
    cTimeline goal = ferry;
    goal.Key(494, "Right", true);
    for (int at = 500; at <= 824; at += 12) goal.Press(at, "C", 3);
    goal.Press(671, "Z", 19);
    goal.Key(850, "Right", false);
    // The two-part stage: part 1 walked to its goal and its clear screen
    // confirmed; part 2 walked with the high jump (down, then right with the
    // button) over its gap to the goal, confirmed again.
    cTimeline twoPart;
    twoPart.Key(110, "Right", true);
    twoPart.Key(250, "Right", false);
    twoPart.Press(330, "Z", 2);
    twoPart.Key(450, "Right", true);
    twoPart.Press(492, "Down", 2);
    twoPart.Press(495, "Z", 15);
    twoPart.Key(610, "Right", false);
    twoPart.Press(670, "Z", 2);
    return WriteProjectFile(kKeyTimelineFile, ferry.Text()) && WriteProjectFile(kGoalTimelineFile, goal.Text()) &&
           WriteProjectFile(kTwoPartTimelineFile, twoPart.Text());
}

bool CopyDefaultFolder()
{
    std::error_code ec;
    std::filesystem::remove_all("default", ec);
    std::filesystem::copy("data", "default", std::filesystem::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "make-demo: cannot copy data to default: %s\n", ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace demo
