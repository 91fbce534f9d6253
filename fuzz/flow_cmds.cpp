// A few flow commands decoded from the input (kind, parameters, text, and the
// movement, shot and condition definitions they carry) run for some steps by
// a character among a hero, two targets and a child, on a small block map.
// Whatever the commands, the run ends, and the shot lists and the links
// between the characters stay consistent.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "flow/flow_run.h"
#include "flow/target_link.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/item.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/options.h"
#include "shell/key_config.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "play/scene_game.h"
#include "project/database.h"
#include "project/patterns.h"
#include "project/save_data.h"
#include "project/world_map.h"
#include "stage/block_map.h"
#include "stage/common_palette.h"
#include "stage/cond.h"
#include "stage/edmove.h"
#include "stage/edshot.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"
#include "stage/stage_load.h"

namespace {

class cReader {
public:
    cReader(const uint8_t* data, size_t size) : m_p(data), m_n(size) {}
    bool More() const { return m_i < m_n; }
    uint8_t Byte() { return m_i < m_n ? m_p[m_i++] : 0; }
    // Mostly small values; 0x7F escapes to a whole 32-bit value.
    int32_t Value()
    {
        const int8_t b = static_cast<int8_t>(Byte());
        if (b != 0x7F) return b;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(Byte()) << (8 * k);
        return static_cast<int32_t>(v);
    }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_i = 0;
};

cCond ReadCond(cReader& r)
{
    cCond c;
    c.Init(786);
    c.Clear();
    c.m_nKind = static_cast<int8_t>(4 + r.Byte() % 4);
    c.m_nLeftKind = static_cast<int8_t>(r.Value());
    c.m_nLeftVarKind = static_cast<int8_t>(r.Value());
    c.m_nObject = static_cast<int8_t>(r.Value());
    c.m_nProp = static_cast<int8_t>(r.Value());
    c.m_nVarIdx = static_cast<int16_t>(r.Byte() % 9);
    c.m_nRightKind = static_cast<int8_t>(r.Byte() % 5);
    c.m_nValue = r.Value();
    c.m_nRandMin = r.Value();
    c.m_nRandMax = r.Value();
    c.m_nRightObject = static_cast<int8_t>(r.Value());
    c.m_nRightProp = static_cast<int8_t>(r.Value());
    c.m_nRightVarKind = static_cast<int8_t>(r.Value());
    c.m_nRightVarIdx = static_cast<int16_t>(r.Byte() % 9);
    c.m_nOp = static_cast<int8_t>(r.Value());
    c.m_bPercent = static_cast<int8_t>(r.Byte() & 1);
    c.m_nShape = static_cast<int8_t>(r.Value());
    return c;
}

cFlowCmd ReadCmd(cReader& r)
{
    cFlowCmd c;
    c.m_nList = static_cast<int8_t>(r.Byte() & 1);
    c.m_nKind = static_cast<int8_t>(r.Byte() % (c.m_nList ? kItemCmdKinds : kFlowCmdKinds));
    c.m_nTime = static_cast<int16_t>(r.Byte() % 24);
    c.m_bParallel = static_cast<int8_t>(r.Byte() & 1);
    const int32_t n = (c.m_nList ? ItemCmdNames() : CmdTable())[static_cast<size_t>(c.m_nKind)].nParams;
    for (int32_t i = 0; i < n; ++i) c.m_vecParam.push_back(r.Value());
    const size_t len = r.Byte() % 24;
    for (size_t i = 0; i < len; ++i) c.m_strText += static_cast<char>(r.Byte());

    ResetEdMove(c.m_spMove);
    cEdMove& m = *c.m_spMove;
    m.m_nCoordMode = static_cast<int8_t>(r.Value());
    m.m_nDir = static_cast<int8_t>(r.Value());
    m.m_nRange = static_cast<int16_t>(r.Value());
    m.m_nRangeStep = static_cast<int16_t>(r.Value());
    m.m_nTargetBase = static_cast<int8_t>(r.Value());
    m.m_nTargetX = static_cast<int16_t>(r.Value());
    m.m_nTargetY = static_cast<int16_t>(r.Value());

    ResetEdShot(c.m_spShot);
    cEdShot& s = *c.m_spShot;
    s.m_nCount = static_cast<int8_t>(r.Byte() % 4);
    s.m_nPattern = static_cast<int8_t>(r.Value());
    s.m_nMove = static_cast<int8_t>(r.Byte() % 3);  // sword types of the fixture
    s.m_nDir = static_cast<int8_t>(r.Value());
    s.m_nSpeed = static_cast<int16_t>(r.Value());
    s.m_nGroup = static_cast<int8_t>(r.Byte() % 8);
    s.m_nSummonSrc = static_cast<int8_t>(r.Byte() % 3);
    s.m_nSummonIdx = static_cast<int16_t>(r.Byte() % 3);
    s.m_nTargetSlot = static_cast<int8_t>(r.Value());

    ResetCondList(c.m_spCondList);
    c.m_spCondList->m_bOn = static_cast<int8_t>(r.Byte() & 1);
    c.m_spCondList->m_nMode = static_cast<int8_t>(r.Byte() % 3);
    const int conds = r.Byte() % 3;
    for (int i = 0; i < conds; ++i) c.m_spCondList->m_vecCond.push_back(ReadCond(r));
    return c;
}

// A halt ends after this many frames of its own, so that only a real hang is
// reported, not a long wait the input asked for.
constexpr uint64_t kHaltFrames = 120;
// Commands of one input's flows, after their loops are unrolled, that are run.
constexpr size_t kMaxRunCmds = 256;
uint64_t gHaltStart = 0;

// Each frame of a halt: the confirm button is pressed every other frame, so a
// halt waiting for a press ends, and a long one is cut short.
void DuringHalt(uint64_t frame)
{
    plat::KeySet('Z', frame % 2 == 1);
    if (frame - gHaltStart < kHaltFrames) return;
    if (cSceneGame* scene = GameScene()) {
        scene->m_wait.m_bWaitKey = 0;
        scene->m_wait.m_nWaitFrames = 0;
        // Effects of a broken animation never end and report a bad access
        // every frame (the runtime closes at the first): they would pile up
        // from halt to halt.
        scene->m_lstEffect.clear();
    }
}

cFlow MakeFlow(int8_t trigger, int8_t id, std::vector<cFlowCmd> cmds)
{
    cFlow f;
    f.SetDefault();
    f.m_nTrigger = trigger;
    f.m_nFlowId = id;
    f.m_vecCmd = std::move(cmds);
    return f;
}

struct cFixture {
    cSceneGame scene;

    cFixture()
    {
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
        // A halt (a game wait, a halting message) runs its frames on the pause
        // thread: on the virtual clock they take no wall time, and the thread
        // only runs them while the application is active.
        plat::UseVirtualClock();
        bActiveApp = 1;
        DefaultKeyConfig(KeyConfig);
        SetPresentHook(&DuringHalt);
        lpSceneGame = &scene;
        Stage.SetSpeedLevel(2);
        Database.m_vecSwordType.clear();
        for (int t = 0; t < 3; ++t) {
            cSwordTypeSubRec frame;
            frame.m_nWidth = 8 + 8 * t;
            frame.m_nHeight = 8;
            frame.m_nTime = 1;
            cSwordTypeRec& type = Database.m_vecSwordType.emplace_back();
            if (t != 2) type.m_vecFrame.push_back(frame);  // type 2 has no frames
        }
        // Three animations, only the middle one with a step.
        const auto noSteps = std::make_shared<cAnimeSet>(1);
        AnimePatterns = {noSteps, std::make_shared<cAnimeSet>(1, cAnimeStepList(1)), noSteps};
        WorldMapData.m_nWidth = 5;
        WorldMapData.m_nHeight = 4;
        Stage.m_vecCharaPal.resize(3);
        Stage.m_vecItemPal.resize(3);
        CommonPalette.m_vecChara.resize(3);
        CommonPalette.m_vecItem.resize(3);
        // An item that hands out itself: the nesting guard ends it.
        cFlowCmd again;
        again.m_nList = 1;
        again.m_nKind = 10;
        again.m_vecParam = {0, 1};
        CommonPalette.m_vecItem[1].m_vecCmd = {again};
    }

    cChara& Add(int32_t id, double x, int32_t side)
    {
        cChara& c = CharaList.emplace_back();
        c.Setup(id, side, 0, side, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, id & 1, kMoveWalk, 0);
        c.m_vTarget.assign(kTargetSlots, nullptr);
        c.m_vVar.assign(kCharaVarCount, 0);
        c.m_Def.m_nMhp = 10;
        c.m_nHp = 10;
        c.m_rcPos = {x, 500, x + 31, 531};
        c.m_bActive = 1;
        c.AfterMoveX();
        c.AfterMoveY();
        c.UpdateScreenRect();
        scene.m_vGroupList.At(c.m_nGroup).push_back(&c);
        return c;
    }

    void Clear()
    {
        scene.m_lstShot.clear();
        // Texts, effects and pictures drawn in every frame of a halt: kept,
        // they would pile up from input to input and slow each frame down.
        scene.m_lstMsgText.clear();
        scene.m_lstEffect.clear();
        scene.m_lstPicture.clear();
        for (auto& g : scene.m_vGroupWork) g.clear();
        for (auto& g : scene.m_vGroupList) g.clear();
        CharaList.clear();
        ItemList.clear();
        Heroes.clear();
    }
};

void CheckShots(cSceneGame& scene)
{
    size_t grouped = 0;
    for (const auto& g : scene.m_vGroupWork) grouped += g.size();
    if (grouped != scene.m_lstShot.size()) std::abort();
    for (const cShot& s : scene.m_lstShot) {
        if (s.m_pOwner) {
            bool known = false;
            for (const cShotRef& ref : s.m_pOwner->m_vShotRefBy) known = known || ref.pObj == &s;
            if (!known) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cFixture f;
    plat::KeysReleaseAll();
    cReader r(data, size);
    cSceneGame& scene = f.scene;
    scene.m_vGroupList.assign(kObjectGroups, {});
    scene.m_vStageVar.assign(1000, 0);
    scene.m_nStageRequest = 0;
    scene.m_bHitsRunning = r.Byte() & 1;
    SaveData.m_vCommonVar.assign(kCommonVarCount, 0);
    SaveData.m_nLives = 3;
    BlockMap.Build(120, 35, {});
    cBlock wall;
    wall.m_nHitKind = kHitSolid;
    wall.m_nPassGroup = -1;
    for (int32_t row = 10; row < 20; ++row) BlockMap.Set(30, row, wall);

    cPlayer& hero = Heroes.emplace_back();
    hero.Setup(1, 0, 0, 0, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, kMoveWalk, 0);
    hero.m_vTarget.assign(kTargetSlots, nullptr);
    hero.m_vVar.assign(kCharaVarCount, 0);
    hero.m_Def.m_nMhp = 10;
    hero.m_nHp = 10;
    hero.m_rcPos = {400, 500, 431, 531};
    cChara& chara = f.Add(2, 600, 1);
    cChara& tg = f.Add(3, 700, 1);
    cChara& child = f.Add(4, 800, 1);
    chara.m_vRefBy.push_back({&child, kRefParent});
    child.m_pParent = &chara;
    SetTargetLink(chara, 0, &tg, 1);
    SetTargetLink(chara, 1, &chara, 1);
    SetTargetLink(chara, 2, &hero, 1);
    cFlowCmd wait;
    wait.m_nKind = 1;
    wait.m_nTime = 5;
    tg.AddFlows({MakeFlow(0, 3, {wait}), MakeFlow(0, 3, {wait}), MakeFlow(0, 5, {wait})}, 0, 0);

    // Up to three flows of up to four commands; a trigger of 21 starts at once.
    std::vector<cFlow> flows;
    const int nFlows = 1 + r.Byte() % 3;
    for (int i = 0; i < nFlows && r.More(); ++i) {
        const int8_t trigger = (r.Byte() & 3) == 0 ? 21 : 0;
        const int8_t id = static_cast<int8_t>(r.Byte() % 4);
        std::vector<cFlowCmd> cmds;
        const int nCmds = 1 + r.Byte() % 4;
        for (int k = 0; k < nCmds && r.More(); ++k) cmds.push_back(ReadCmd(r));
        flows.push_back(MakeFlow(trigger, id, std::move(cmds)));
    }
    chara.AddFlows(flows, 0, 0);
    // A loop unrolled into thousands of halting commands starts a pause thread
    // for each: a slow input, not a hang. Such flows are read and installed
    // here but not run; fuzz_flow covers long flows.
    size_t unrolled = 0;
    for (const cFlowRun& run : chara.m_vFlowRun) unrolled += run.m_vCmds.size();
    if (unrolled > kMaxRunCmds) {
        f.Clear();
        return 0;
    }
    for (size_t i = 0; i < chara.m_vFlowRun.size(); ++i)
        if (chara.m_vFlowRun[i].Trigger() == 21) chara.m_vFlowRun[i].Start(chara);

    for (int step = 0; step < 12; ++step) {
        gHaltStart = FramesPresented();
        chara.ClearFlowMarks();
        chara.TriggerFlowsByKey(0);
        chara.DriveFlows(0, 1);
        CheckShots(scene);
    }
    f.Clear();
    return 0;
}
