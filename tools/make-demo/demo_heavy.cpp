// The heavy stage: the demo stage's palettes and backgrounds in a map of
// 1000 x 60 blocks crowded with 500 characters, 200 items and riders on solid
// characters, for measuring the cost of a frame (HeavyCounts changes the
// counts and the width). Built from the demo stage Stage holds after
// WriteStage.
#include <string>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "demo_files.h"
#include "demo_stage.h"
#include "stage/edmove.h"
#include "stage/edshot.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"
#include "stage/stage_load.h"

namespace demo {

namespace {

constexpr int kHeavyHeight = 60;
constexpr int kHeavyItems = 200;
// The characters of a floor stand two blocks apart over this many blocks, or
// over more when there are more of them (up to the width's end).
constexpr int kHeavySpread = 250;
// The floors: ground rows every 12 blocks, each with a wall every 25 blocks
// that keeps its walkers on their floor.
constexpr int kFloorGap = 12;
constexpr int kWallGap = 25;
// Deep earth under the lowest floor brings the file to the size of a big
// stage (about a megabyte).
constexpr int kEarthRows = 10;

// A character whose act range tests neither axis acts wherever the camera is.
constexpr uint8_t kActEverywhere = 3;
// Enough hit points that the crowd never ends a measured run.
constexpr int32_t kHeavyHeroHp = 1000000;
constexpr int8_t kCmdWait = 1;
// The demo's screen effect "wave (horizontal)", swinging back and forth for good.
constexpr int32_t kScrEffectWaveH = 3;
constexpr int32_t kPlayBackAndForth = 2;

// Palette indices of the demo stage (demo_stage.cpp).
enum : int16_t { kBlockGround = 1, kBlockEarth = 2, kBlockBrick = 4 };
enum : int16_t { kPalWalker = 1, kPalHopper = 2, kPalPacer = 3, kPalCircler = 4, kPalHomer = 5 };
enum : int16_t { kPalCoin = 1 };

cFlowCmd WaitCmd(int16_t tenths)
{
    cFlowCmd c;
    c.m_nKind = kCmdWait;
    c.m_nTime = tenths;
    return c;
}

// A walker that fires a column of five shots twice a second straight ahead; each
// lives three seconds unless a wall stops it. About 70 of them keep some
// thousand shots in flight.
cCharaDef MakeShooter(const cCharaDef& walker)
{
    cCharaDef e = walker;
    e.m_strName = "Shooter";
    cFlow fire;
    fire.SetDefault();
    cFlowCmd shot;
    shot.m_nKind = kCmdShot;
    ResetEdShot(shot.m_spShot);
    shot.m_spShot->m_nPattern = 1;
    shot.m_spShot->m_nCount = static_cast<int8_t>(HeavyCounts.nShots);
    shot.m_spShot->m_nSpeed = 20;
    shot.m_spShot->m_nPower = 1;
    shot.m_spShot->m_bUseLife = 1;
    shot.m_spShot->m_nLife = 30;
    shot.m_spShot->m_nEffect = kSparkEffect;
    fire.m_vecCmd.push_back(shot);
    fire.m_vecCmd.push_back(WaitCmd(5));
    e.m_vecFlow.push_back(fire);
    return e;
}

// A platform that paces left and right; characters ride on it.
cCharaDef MakeRaft(const cCharaDef& pacer)
{
    cCharaDef e = pacer;
    e.m_strName = "Raft";
    e.m_bBlockChara = 1;
    e.m_nFlight = 1;
    e.m_nInvincible = 1;
    return e;
}

// The hero keeps a screen effect running from the start and a message on
// screen all the time.
void AddHeavyHeroFlows(cCharaDef& hero)
{
    // Started once: the wait outlasts any run.
    cFlow wave;
    wave.SetDefault();
    cFlowCmd effect;
    effect.m_nKind = kCmdScrEffect;
    effect.m_vecParam = {kScrEffectWaveH, kPlayBackAndForth, 1};
    wave.m_vecCmd.push_back(effect);
    wave.m_vecCmd.push_back(WaitCmd(INT16_MAX));
    hero.m_vecFlow.push_back(wave);

    cFlow talk;
    talk.SetDefault();
    cFlowCmd msg;
    msg.m_nKind = kCmdMessage;
    msg.m_strText = std::to_string(HeavyCounts.nCharas) + " characters";
    msg.m_vecParam.assign(18, 0);
    msg.m_vecParam[0] = 7;    // screen blocks
    msg.m_vecParam[1] = 1;    // x
    msg.m_vecParam[2] = 3;    // y
    msg.m_vecParam[6] = 2;    // timed
    msg.m_vecParam[7] = 20;   // two seconds
    msg.m_vecParam[10] = 1;   // fixed on the screen
    msg.m_vecParam[14] = 1;   // window frame
    talk.m_vecCmd.push_back(msg);
    talk.m_vecCmd.push_back(WaitCmd(20));
    hero.m_vecFlow.push_back(talk);
}

void PlaceHeavyBlocks(cStage& s)
{
    const int width = HeavyCounts.nWidth;
    auto put = [&](int16_t block, int x, int y) { s.m_vecBlockPlace.push_back(Placed(s.m_vecBlockPal, block, x, y)); };
    for (int floor = kFloorGap - 1; floor < kHeavyHeight - kEarthRows; floor += kFloorGap)
        for (int x = 0; x < width; ++x) {
            put(kBlockGround, x, floor);
            if (x % kWallGap == 0)
                for (int y = floor - 3; y < floor; ++y) put(kBlockBrick, x, y);
        }
    for (int y = kHeavyHeight - kEarthRows; y < kHeavyHeight; ++y)
        for (int x = 0; x < width; ++x) put(kBlockEarth, x, y);
}

void PlaceHeavyObjects(cStage& s, int16_t shooter, int16_t raft)
{
    // The hero first, on the top floor.
    cCharaDef hero = s.m_vecCharaPlace.front();
    // Without the demo stage's opening message: it halts the game until a
    // button, which a measured run never presses.
    std::erase_if(hero.m_vecFlow, [](const cFlow& f) {
        return std::any_of(f.m_vecCmd.begin(), f.m_vecCmd.end(), [](const cFlowCmd& c) {
            return c.m_nKind == kCmdMessage && c.m_vecParam.size() > 8 && c.m_vecParam[8] != 0;
        });
    });
    hero.m_nMhp = kHeavyHeroHp;
    AddHeavyHeroFlows(hero);
    hero.m_nX = 3;
    hero.m_nY = kFloorGap - 2;
    s.m_vecCharaPlace.assign(1, hero);
    const int16_t kinds[] = {kPalWalker, kPalHopper, kPalPacer, kPalCircler, kPalHomer, shooter};
    const int floors = (kHeavyHeight - kEarthRows) / kFloorGap;
    const int charas = HeavyCounts.nCharas;
    const int width = HeavyCounts.nWidth;
    const int spread = std::clamp(charas / floors * 2, kHeavySpread, width - 8);
    int placed = 0;
    for (int i = 0; placed < charas; ++i) {
        const int floor = i % floors;
        // Two blocks apart over the first blocks of each floor.
        const int x = 6 + (i / floors) * 2 % spread + floor;
        if (x % kWallGap == 0) continue;
        const int groundRow = kFloorGap - 1 + floor * kFloorGap;
        // Every tenth a raft with a walker standing on it.
        if (i % 10 == 9 && placed + 2 <= charas) {
            s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, raft, x, groundRow - 4));
            s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kPalWalker, x, groundRow - 5));
            placed += 2;
            continue;
        }
        // Every kind on every floor.
        const int16_t kind = kinds[(i / floors + floor) % 6];
        const bool flyer = kind == kPalCircler || kind == kPalHomer;
        s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kind, x, groundRow - (flyer ? 4 : 1)));
        ++placed;
    }
    for (int i = 0; i < kHeavyItems; ++i) {
        const int floor = i % floors;
        const int x = 4 + (i / floors) * 5 % (width - 8);
        s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kPalCoin, x, kFloorGap - 3 + floor * kFloorGap));
    }
}

}  // namespace

bool WriteHeavyStage()
{
    if (!WriteStage()) return false;
    cStage& s = Stage;
    s.m_strName = "Heavy Stage";
    s.m_nWidth = HeavyCounts.nWidth;
    s.m_nHeight = kHeavyHeight;
    // Every object acts wherever the camera is.
    s.m_nScrollExtraX = HeavyCounts.nWidth * 32;
    s.m_nScrollExtraY = kHeavyHeight * 32;
    s.m_bStartCaption = 0;
    // The enemies' shots fly on however far from the screen.
    cObjRule& enemyShots = s.m_rule[4];
    enemyShots.m_bLeft = enemyShots.m_bRight = enemyShots.m_bTop = enemyShots.m_bBottom = 0;
    s.m_vecBlockPlace.clear();
    s.m_vecItemPlace.clear();
    const int16_t shooter = static_cast<int16_t>(s.m_vecCharaPal.size());
    s.m_vecCharaPal.push_back(MakeShooter(s.m_vecCharaPal[kPalWalker]));
    const int16_t raft = static_cast<int16_t>(s.m_vecCharaPal.size());
    s.m_vecCharaPal.push_back(MakeRaft(s.m_vecCharaPal[kPalPacer]));
    for (cCharaDef& d : s.m_vecCharaPal) d.m_nActRange = kActEverywhere;
    PlaceHeavyBlocks(s);
    PlaceHeavyObjects(s, shooter, raft);
    s.Validate();
    if (!MakeProjectFolders(kHeavyStageFile) || !s.SaveFile(kHeavyStageFile)) {
        std::fprintf(stderr, "make-demo: cannot write %s\n", kHeavyStageFile);
        return false;
    }
    return true;
}

}  // namespace demo
