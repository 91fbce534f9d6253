/*
 * Samples the game at each present and writes it as one text line, so two runs can be compared.
 * StateLogOpen registers WriteLine as the present hook; WriteLine reads the globals under the
 * mutex, has ObjectStateHash and LogicStateHash fold the scene into 64-bit numbers, and prints
 * both. The first takes mostly motion, while the second adds life, counters, input and saved
 * values, so it can differ while the first still agrees. The mutex also guards the values kept
 * from one frame to the next.
 */
#include "play/state_log.h"

#include <cstdio>
#include <mutex>
#include <type_traits>

#include "base/random.h"
#include "base/thread.h"
#include "globals.h"
#include "play/replay_input.h"
#include "play/scene_game.h"
#include "shell/input.h"
#include "shell/scene_manager.h"
#include "shell/threads.h"

namespace {

class cFnv64 {
public:
    // Hashes the raw bytes of v, so its width and byte order count, and padding inside a struct
    // would count too.
    template <class T>
    void Add(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof v; ++i) m_nHash = (m_nHash ^ p[i]) * 1099511628211ull;
    }
    // The size goes in first, so the boundary between two containers counts: {1} then {2, 3} feeds
    // other bytes than {1, 2} then {3}.
    template <class T>
    void AddAll(const T& container)
    {
        Add(static_cast<uint64_t>(container.size()));
        for (const auto& v : container) Add(v);
    }
    uint64_t Value() const { return m_nHash; }

private:
    uint64_t m_nHash = 14695981039346656037ull;
};

void AddMotion(cFnv64& h, const cObj& o)
{
    h.Add(o.m_rcPos);
    h.Add(o.m_dSpeedX);
    h.Add(o.m_dSpeedY);
}

void AddObject(cFnv64& h, const cObj& o)
{
    AddMotion(h, o);
    h.Add(o.m_nId);
    h.Add(o.m_nLife);
    h.Add(o.m_bRight);
    h.Add(o.m_dAccelX);
    h.Add(o.m_dAccelY);
    h.Add(o.m_bFlying);
    h.Add(int32_t{o.m_bActive});
    h.Add(int32_t{o.m_bOnScreen});
}

void AddChara(cFnv64& h, const cCharaBase& c)
{
    AddObject(h, c);
    h.Add(c.m_bDying);
    h.Add(int32_t{c.m_bForceDeath});
    h.Add(c.m_nHp);
    h.Add(int32_t{c.m_bRiding});
    h.Add(c.m_nRideId);
    h.Add(c.m_nInvincible);
    h.Add(static_cast<uint64_t>(c.m_lstInvincibleFrom.size()));
    for (const cInvincibleFrom& e : c.m_lstInvincibleFrom) {
        h.Add(e.nAttackerId);
        h.Add(e.nSteps);
    }
}

// A shot's own motion and counters, which decide where and when it ends.
void AddShotState(cFnv64& h, const cShot& s)
{
    AddObject(h, s);
    h.Add(s.m_dVX);
    h.Add(s.m_dVY);
    h.Add(s.m_nLifeSteps);
    h.Add(s.m_nDistSteps);
    h.Add(s.m_nStepCt);
    h.Add(s.m_nSwordFrame);
    h.Add(s.m_bDone);
    h.Add(s.m_dWavePhase);
    h.Add(s.m_bRemoved);
    // Only the number of objects hit is hashed, not which ones.
    h.Add(static_cast<uint64_t>(s.m_lstHitObjs.size()));
}

std::mutex gLogMutex;
std::FILE* gLog = nullptr;
int32_t gLastFrameCt = -1;
// The game thread's generator; frames drawn by thPause show its last value,
// since the game thread waits meanwhile.
uint32_t gGameRand = 1;

void WriteLine(uint64_t frame)
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (!gLog) return;
    const cSceneGame* game = GameScene();
    if (!game || SceneManager.m_nSceneCur != kSceneGame) {
        std::fprintf(gLog, "%llu scene %d\n", static_cast<unsigned long long>(frame), SceneManager.m_nSceneCur);
        std::fflush(gLog);
        // -1 matches no frame count of play, so the first frame after another scene is not taken
        // for a repeat.
        gLastFrameCt = -1;
        return;
    }
    // A frame the pause thread presents shows a halted scene; the game
    // thread's next present is the end of the frame whose logic halted, so
    // its count is compared with the last frame the game thread presented.
    const bool halted = thPause.IsRunning();
    if (!halted) gGameRand = RandState();
    // The logic ran only if the frame count moved: with 120 logged last, a present at 120 gives
    // 'F' and one at 121 gives '-'. A halted present leaves the last count alone, so the step it
    // interrupted still shows as run when the game thread presents it.
    const bool frozen = halted || game->m_nState != kGamePlay || game->m_nFrameCt == gLastFrameCt;
    if (!halted) gLastFrameCt = game->m_nFrameCt;
    double left = 0, top = 0;
    int32_t hp = 0, dying = 0;
    if (!Heroes.empty()) {
        left = Heroes.front().m_rcPos.left;
        top = Heroes.front().m_rcPos.top;
        hp = Heroes.front().m_nHp;
        dying = Heroes.front().m_bDying;
    }
    int32_t charasDying = 0;
    for (const cChara& c : CharaList) charasDying += c.m_bDying ? 1 : 0;
    // Five columns follow the logic hash: the hero's hp and dying flag, the score, the number of
    // dying characters and the number of items. Without a hero the position, hp and dying flag are
    // 0.
    std::fprintf(gLog, "%llu %.4f %.4f %.4f %.4f %016llx %c %d %d %016llx %d %d %d %d %zu\n",
                 static_cast<unsigned long long>(frame), left, top, game->m_scrollX.m_dCamPos,
                 game->m_scrollY.m_dCamPos, static_cast<unsigned long long>(ObjectStateHash(*game, gGameRand)),
                 frozen ? 'F' : '-', game->m_nState, frozen ? 0 : game->m_bWordTaken,
                 static_cast<unsigned long long>(LogicStateHash(*game, gGameRand)), hp, dying, SaveData.m_nScore,
                 charasDying, ItemList.size());
    // Flushed per line, so the lines before a crash are already handed to the system.
    std::fflush(gLog);
}

}  // namespace

// The generator's state is passed in, not read here, because a present on the pause thread must
// hash the game thread's last value. The lists are hashed in order, so the same objects in another
// order give another hash.
uint64_t ObjectStateHash(const cSceneGame& game, uint32_t randState)
{
    cFnv64 h;
    for (const cPlayer& hero : Heroes) AddMotion(h, hero);
    for (const cChara& c : CharaList) AddMotion(h, c);
    for (const cItem& it : ItemList) AddMotion(h, it);
    for (const cShot& s : game.m_lstShot) AddMotion(h, s);
    h.AddAll(game.m_vStageVar);
    h.Add(game.m_nTimeLeft);
    h.Add(randState);
    return h.Value();
}

uint64_t LogicStateHash(const cSceneGame& game, uint32_t randState)
{
    // Drawing-only counters, which also run in frozen frames (captions,
    // gauges, balloons, background scroll, palette animation), stay out.
    cFnv64 h;
    h.Add(randState);
    h.Add(game.m_nSeed);
    h.Add(game.m_nFrameCt);
    h.Add(game.m_nPlayFrames);
    h.Add(game.m_nPlayTime);
    h.Add(game.m_nTimeLeft);
    h.Add(game.m_bTimeStop);
    h.Add(game.m_nStageRequest);
    h.Add(game.m_nSubStep);
    h.Add(game.m_nHeroCount);
    h.Add(game.m_nCharaIdCt);
    h.Add(game.m_nItemIdCt);
    h.Add(game.m_bDeathCheck);
    h.Add(game.m_scrollX.m_dCamPos);
    h.Add(game.m_scrollY.m_dCamPos);
    h.AddAll(game.m_vStageVar);
    h.AddAll(game.m_vInArea);
    for (const cPlayer& hero : Heroes) {
        AddChara(h, hero);
        h.Add(static_cast<uint64_t>(hero.m_lstItemContact.size()));
    }
    for (const cChara& c : CharaList) AddChara(h, c);
    for (const cItem& it : ItemList) AddObject(h, it);
    for (const cShot& s : game.m_lstShot) AddShotState(h, s);
    // The words the hero acts on this frame, and where the replay stands.
    const cInputState& input = InputStates.At(0);
    h.Add(input.m_nDir);
    h.Add(input.m_nButtons);
    h.Add(SaveData.m_nLives);
    h.Add(SaveData.m_nScore);
    h.AddAll(SaveData.m_vCommonVar);
    return h.Value();
}

bool StateLogOpen(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (gLog) std::fclose(gLog);
    gLog = std::fopen(path.c_str(), "w");
    gLastFrameCt = -1;
    if (gLog) SetPresentHook(&WriteLine);
    return gLog != nullptr;
}

void StateLogClose()
{
    // Taking the lock waits for a line being written. A WriteLine that was itself waiting for the
    // lock then finds gLog null and returns without touching the closed file.
    std::lock_guard<std::mutex> lock(gLogMutex);
    SetPresentHook(nullptr);
    if (gLog) std::fclose(gLog);
    gLog = nullptr;
}
