// Stage settings, animation sets and builders for the tests of characters,
// heroes and items set up from their definitions.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../support/test_support.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "project/database.h"
#include "project/sysdata.h"
#include "shell/input.h"
#include "scene_fixture.h"
#include "stage/flow.h"
#include "stage/stage.h"
#include "stage/stage_load.h"

namespace objtest {

// Builds the inputs for set-up tests: flows of a single wait command, plain character definitions,
// and a fixture that writes known box sizes, alignments and animation lists into the global stage,
// database and system data. SetUp snapshots those globals before changing them and TearDown puts
// them back, so tests may alter them freely in between.
inline cFlowCmd WaitCmd(int16_t time)
{
    cFlowCmd c;
    c.m_nKind = 1;
    c.m_nTime = time;
    return c;
}

inline cFlow WaitFlow(int8_t trigger, int8_t group = 0)
{
    cFlow f;
    f.SetDefault();
    f.m_nTrigger = trigger;
    f.m_nFlowId = group;
    f.m_vecCmd = {WaitCmd(10)};
    return f;
}

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_env = std::make_unique<test::LogAndWindow>();
        // What the tests change, put back as found for the later tests of the process.
        m_savedStage = std::make_unique<cStage>(Stage);
        m_savedAnimeSets = Database.m_vecAnimeSet;
        m_nSavedCompat = SysData.m_nCompat214;
        std::copy_n(kCharaGeom, 10, Stage.m_anCharaGeom);
        std::copy_n(kAlign, 4, Stage.m_abCharaAlign);
        // A square of 18 for box kind 2: on the walking sprite 20 wide it sits at (20 - 18) / 2 =
        // 1.
        Stage.m_anCharaExtraBox[0] = Stage.m_anCharaExtraBox[1] = 18;
        std::copy_n(kHeroGeom, 12, Stage.m_anHeroGeom);
        std::copy_n(kAlign, 4, Stage.m_abHeroAlign);
        Stage.m_anHeroExtraBox[0] = Stage.m_anHeroExtraBox[1] = 20;
        Stage.m_anItemBox[0] = Stage.m_anItemBox[1] = 28;
        std::fill_n(Stage.m_anBoxShow, 4, 0);
        std::fill_n(Stage.m_anBoxColour, 4, 0);
        SysData.m_nCompat214 = 0;
        // Three animation lists of one frame each.
        cAnimeSetRec set;
        for (int32_t i = 0; i < 3; ++i) {
            cAnimeRec& a = set.m_vecMotion.emplace_back();
            // Clearing first leaves exactly one frame, whatever a new record starts with.
            a.m_vecFrame.clear();
            a.m_vecFrame.emplace_back().m_nTime = 1;
        }
        Database.m_vecAnimeSet.assign(1, set);
    }
    void TearDown() override
    {
        // Heroes go while the test's stage and database are still in place.
        Heroes.clear();
        Database.m_vecAnimeSet = m_savedAnimeSets;
        SysData.m_nCompat214 = m_nSavedCompat;
        Stage = *m_savedStage;
        m_env.reset();
    }

    // Keep the result in a named variable: set-up writes to the definition, for example raising a
    // scale of 0 to 1.
    static cCharaDef Def(uint8_t flight = 0, int8_t boxKind = 0)
    {
        cCharaDef d;
        d.m_nFlight = flight;
        d.m_nBoxKind = boxKind;
        d.m_nMhp = 10;
        return d;
    }

    // Width and height pairs: walking sprite, flying sprite, walking body, flying body, attack.
    // Walking, 20 x 24 in a 32-dot cell gives offsets (32 - 20) / 2 = 6 and 32 - 24 = 8.
    static constexpr int32_t kCharaGeom[10] = {20, 24, 33, 16, 12, 20, 14, 10, 30, 30};
    static constexpr int32_t kHeroGeom[12] = {16, 24, 24, 16, 12, 20, 14, 10, 12, 8, 16, 16};
    // 1 aligns to the bottom and 0 centres, in the order of the first four size pairs.
    static constexpr int32_t kAlign[4] = {1, 0, 1, 0};

    cTestScene m_scene;
    std::unique_ptr<test::LogAndWindow> m_env;
    std::unique_ptr<cStage> m_savedStage;
    decltype(Database.m_vecAnimeSet) m_savedAnimeSets;
    int32_t m_nSavedCompat = 0;
};

}  // namespace objtest
