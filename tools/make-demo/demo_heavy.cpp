// The heavy stage: the demo stage's palettes and backgrounds in a map of
// 1000 x 60 blocks crowded with 500 characters, 200 items and riders on solid
// characters, for measuring the cost of a frame. Built from the demo stage
// Stage holds after WriteStage.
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

constexpr int kHeavyWidth = 1000;
constexpr int kHeavyHeight = 60;
constexpr int kHeavyCharas = 500;
constexpr int kHeavyItems = 200;
// The floors: ground rows every 12 blocks, each with a wall every 25 blocks
// that keeps its walkers on their floor.
constexpr int kFloorGap = 12;
constexpr int kWallGap = 25;
// Deep earth under the lowest floor brings the file to the size of a big
// stage (about a megabyte).
constexpr int kEarthRows = 10;

// Palette indices of the demo stage (demo_stage.cpp).
enum : int16_t { kBlockGround = 1, kBlockEarth = 2, kBlockBrick = 4 };
enum : int16_t { kPalWalker = 1, kPalHopper = 2, kPalPacer = 3, kPalCircler = 4, kPalHomer = 5 };
enum : int16_t { kPalCoin = 1 };

// A walker that fires a fan of five shots a second that live two seconds.
cCharaDef MakeShooter(const cCharaDef& walker)
{
    cCharaDef e = walker;
    e.m_strName = "Shooter";
    cFlow fire;
    fire.SetDefault();
    cFlowCmd shot;
    shot.m_nKind = kCmdShot;
    shot.m_nTime = 10;
    ResetEdShot(shot.m_spShot);
    shot.m_spShot->m_nPattern = 1;
    shot.m_spShot->m_nCount = 5;
    shot.m_spShot->m_nSpread = 20;
    shot.m_spShot->m_nSpeed = 30;
    shot.m_spShot->m_nPower = 1;
    shot.m_spShot->m_bUseLife = 1;
    shot.m_spShot->m_nLife = 120;
    shot.m_spShot->m_nEffect = kSparkEffect;
    fire.m_vecCmd.push_back(shot);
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

void PlaceHeavyBlocks(cStage& s)
{
    auto put = [&](int16_t block, int x, int y) { s.m_vecBlockPlace.push_back(Placed(s.m_vecBlockPal, block, x, y)); };
    for (int floor = kFloorGap - 1; floor < kHeavyHeight - kEarthRows; floor += kFloorGap)
        for (int x = 0; x < kHeavyWidth; ++x) {
            put(kBlockGround, x, floor);
            if (x % kWallGap == 0)
                for (int y = floor - 3; y < floor; ++y) put(kBlockBrick, x, y);
        }
    for (int y = kHeavyHeight - kEarthRows; y < kHeavyHeight; ++y)
        for (int x = 0; x < kHeavyWidth; ++x) put(kBlockEarth, x, y);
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
    hero.m_nX = 3;
    hero.m_nY = kFloorGap - 2;
    s.m_vecCharaPlace.assign(1, hero);
    const int16_t kinds[] = {kPalWalker, kPalHopper, kPalPacer, kPalCircler, kPalHomer, shooter};
    const int floors = (kHeavyHeight - kEarthRows) / kFloorGap;
    int placed = 0;
    for (int i = 0; placed < kHeavyCharas; ++i) {
        const int floor = i % floors;
        // Two blocks apart over the first 250 blocks of each floor.
        const int x = 6 + (i / floors) * 2 % 250 + floor;
        if (x % kWallGap == 0) continue;
        const int groundRow = kFloorGap - 1 + floor * kFloorGap;
        // Every tenth a raft with a walker standing on it.
        if (i % 10 == 9 && placed + 2 <= kHeavyCharas) {
            s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, raft, x, groundRow - 4));
            s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kPalWalker, x, groundRow - 5));
            placed += 2;
            continue;
        }
        const int16_t kind = kinds[i % 6];
        const bool flyer = kind == kPalCircler || kind == kPalHomer;
        s.m_vecCharaPlace.push_back(Placed(s.m_vecCharaPal, kind, x, groundRow - (flyer ? 4 : 1)));
        ++placed;
    }
    for (int i = 0; i < kHeavyItems; ++i) {
        const int floor = i % floors;
        const int x = 4 + (i / floors) * 5 % (kHeavyWidth - 8);
        s.m_vecItemPlace.push_back(Placed(s.m_vecItemPal, kPalCoin, x, kFloorGap - 3 + floor * kFloorGap));
    }
}

}  // namespace

bool WriteHeavyStage()
{
    if (!WriteStage()) return false;
    cStage& s = Stage;
    s.m_strName = "Heavy Stage";
    s.m_nWidth = kHeavyWidth;
    s.m_nHeight = kHeavyHeight;
    // Every object acts wherever the camera is.
    s.m_nScrollExtraX = kHeavyWidth * 32;
    s.m_nScrollExtraY = kHeavyHeight * 32;
    s.m_bStartCaption = 0;
    s.m_vecBlockPlace.clear();
    s.m_vecItemPlace.clear();
    const int16_t shooter = static_cast<int16_t>(s.m_vecCharaPal.size());
    s.m_vecCharaPal.push_back(MakeShooter(s.m_vecCharaPal[kPalWalker]));
    const int16_t raft = static_cast<int16_t>(s.m_vecCharaPal.size());
    s.m_vecCharaPal.push_back(MakeRaft(s.m_vecCharaPal[kPalPacer]));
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
