// The game-play scene (scene 4): one stage run from fade-in through the intro
// captions, play, the pause, continue and game-over menus to the fade-out.
// Objects, commands, the pause thread and the window reach it through
// lpSceneGame.
#pragma once
#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "base/checked.h"
#include "base/rect.h"
#include "platform/wintypes.h"
#include "objects/effect_obj.h"
#include "objects/msg_text.h"
#include "objects/shot.h"
#include "play/game_wait.h"
#include "play/scroll_axis.h"
#include "play/solid_index.h"
#include "play/summon_params.h"
#include "play/screen_color.h"
#include "project/sysdata.h"
#include "screens/scene.h"
#include "shell/scene_manager.h"

class cBlockCell;
class cCharaBase;
class cChara;
class cCmdRun;
class cCharaDef;
class cObj;
class cCond;
class cFlowRun;
class cItem;
class cItemDef;
class cBlock;
class cInputState;
class cItem;
class cObj;
class cPlayer;
class cSaveData;
class cThread;
struct DDSURFACEDATA;

// The states of the handler table.
enum : int32_t {
    kGameFadeIn = 0,
    kGameIntro = 1,
    kGamePlay = 2,
    kGamePause = 3,
    kGameClear = 4,
    kGameContinue = 5,
    kGameOver = 6,
    kGameLeave = 7,
};

// Pause menu entries.
enum : int32_t { kPauseQuit = 0, kPauseResume = 1, kPauseRetry = 2, kPauseGiveUp = 3, kPauseEntries = 4 };

constexpr int32_t kObjectGroups = 8;

class cSceneGame : public cScene {
public:
    cSceneGame();
    ~cSceneGame() override;

    // Enter on the first call (a thrown text closes the program), then the
    // current state's handler. Unlike the screens, no menu input step: the
    // states filter the hero's input themselves.
    int32_t Run() override;
    void Enter() override;
    void FadeIn() override;
    void Leave() override;

    int32_t StateIntro();
    int32_t StatePlay();
    // The logic of a play frame; false when the frame left early and is not drawn.
    bool PlayFrame();
    int32_t StatePause();
    int32_t StateClear();
    int32_t StateContinue();
    int32_t StateGameOver();

    // The Space key, whatever the key configuration: requests the pause
    // sound and saves the state to return to. The caller then opens the menu.
    int32_t CheckPauseKey();
    void DrawHeroLayer(int32_t frozen);
    // 1 when the character's death display has ended and it must go.
    int32_t DrawChara(cChara& chara, int32_t frozen);
    void ResetPlayTotals();
    // 0 when no life is left.
    int32_t LoseLife(cSaveData& save);

    void SetStage(int32_t bLoadStage, int32_t second);

    // Stage drawing (stage_drawing.cpp and its neighbours). Calls: the play
    // frame (1, 0, 1, 1); every other state and the pause thread (0, 1, 0, 1);
    // the clear screen with its own hint (0, 1, 0, 0).
    void Draw(int32_t inPlay, int32_t frozen, int32_t playFrame, int32_t hint);
    void StepBgScroll();
    // front: 0 the pass behind the objects, 1 the pass in front of them.
    void DrawBgLayers(DDSURFACEDATA* dst, int32_t front);
    void DrawBlockLayer(DDSURFACEDATA* dst, int32_t front, int32_t frozen);
    // The object layers in turn, each its hero, items, characters and shots.
    void DrawObjectLayers(int32_t layers, int32_t frozen);
    void DrawPictures(DDSURFACEDATA* dst, int32_t front, int32_t frozen);
    void DrawStatusBar(DDSURFACEDATA* dst);
    void DrawHud(DDSURFACEDATA* dst, int32_t playFrame);
    // The whole-screen treatments near the end of every drawn frame
    // (screen_effect.cpp, screen_color.cpp); frozen draws without advancing.
    void DrawScreenEffect(int32_t frozen);
    void DrawScreenColor(int32_t frozen);
    // No effect running (stage set-up).
    void ResetScreenEffect();
    // Every picture a first entry into the scene loads, the loaded stage's
    // backgrounds among them; false when one of the fixed pictures failed.
    bool LoadScenePictures();
    // The per-stage surfaces (stage_images.cpp); callable on their own, so a
    // restore after a device loss can draw the shot sheets again.
    void BuildShotSheets();
    void LoadCharaBitmaps();
    void LoadSwordImages();
    void LoadEffectImages();
    void ClearPictures();
    void ClearMessageWindows();

    // The end of a cleared run (stage_clear.cpp): the caller then sets the
    // clear state. StageClearResults gives the next screen's id.
    void StageEnd();
    void StageClearAccounting();
    int32_t StageClearResults();
    // Name, insertion, save and the ranking display; once per clear.
    void RankingEntry();
    // 1 with the newest saved file of part n of a numbered stage in out;
    // 0 with out empty.
    int32_t NextStageFileName(std::string& out, int32_t n);
    int32_t NoNextStage(int32_t n);
    // The result of the item's commands, or 0 when the item is not taken.
    int32_t TakeItem(cItem* item, cPlayer* taker);

    // Block-map collision (block_collision.cpp). Cells are null for an empty
    // cell or a point outside the map; results are 0, or 2 when deadly.
    cBlockCell* BlockAtEdge(const cObj& obj, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    cBlockCell* BlockUnderFeet(const cObj& obj);
    cBlockCell* BlockAtCorners(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t group);
    int32_t PushOutLeftWall(cCharaBase& obj);
    int32_t PushOutRightWall(cCharaBase& obj);
    int32_t CollideBlocksX(cCharaBase& obj);
    int32_t RecheckBlocks(cCharaBase& obj);
    int32_t PushOutCeiling(cCharaBase& obj);
    int32_t PushOutFloor(cCharaBase& obj);
    int32_t CollideBlocksY(cCharaBase& obj);
    int32_t CheckStanding(cCharaBase& obj);
    int32_t ClampToScreenX(cPlayer& hero);
    int32_t ClampToScreenY(cPlayer& hero);
    int32_t OverlapsSolidChara(const cObj& obj, cCharaList& list);

    // The play frame (play_frame.cpp, block_effects.cpp).
    // 1 when the time limit has just run out.
    int32_t CountDownTime(int32_t delta);
    void CountPlayTime();
    int32_t ApplyBlockEffect(cPlayer& hero);
    // The result of the pick-up of the block's item (0, 1 or 2).
    int32_t GiveBlockItem(cPlayer& hero);

    // Hits between object groups and pick-up (group_hits.cpp): 0 go on, 1
    // the stage has ended, 2 the hero side has died.
    int32_t GroupHits(cCharaList& list);
    // 2 for the hero's side, 0 for one already dying, else the result of Die.
    int32_t DeathResult(cCharaBase& obj);
    int32_t PickUpItems(cPlayer& hero);

    // Solid characters (solid_charas.cpp). 2 when the object is crushed, or
    // when a flyer that blocks kill touches one.
    int32_t CharaSolidHit(cCharaBase& obj, cCharaList& list);
    // Pushes the object out of solid characters along one axis.
    void ReResolveAxis(cCharaBase& obj, cCharaList& list, bool vertical);
    bool StillOnRiddenChara(const cCharaBase& obj);
    cChara* FindCharaUnderFeet(const cCharaBase& obj);
    // 1 when each corner of the object or of rc lies in a solid character.
    int32_t IsCrushed(const cCharaBase& obj, const cRectD& rc);
    // Carries the object along with the character it stands on.
    void CheckRiding(cCharaBase& obj, cCharaList& list);
    // Whether a solid character other than the object itself (selfId) and
    // exceptId overlaps rc.
    int32_t OverlapsSolidCharaExcept(const cRectD& rc, int32_t selfId, cCharaList& list, int32_t exceptId);
    // The solid characters of list in list order (each still to be tested
    // for dying and active). During a logic sub-step CharaList's are kept up
    // to date by the removals and summons, so the passes that meet every
    // character with every solid one need not walk the whole list each time.
    const std::vector<cChara*>& SolidCharas(cCharaList& list);
    // The indices into solids (a result of SolidCharas), ascending, of those
    // whose rectangles meet r; kept solids are found by the broad phase.
    const std::vector<uint32_t>& SolidsMeeting(const std::vector<cChara*>& solids, const cRectD& r);

    // Life checks (life_checks.cpp). Non-zero when the hero died or a death
    // must stop the sub-step loop.
    int32_t LifeChecks();

    // Conditions (conditions.cpp): 1 when they hold. The subject's own
    // variables are the ones kind 3 reads; it may be null (no hero).
    int32_t EvalCond(const cCond& cond, cCharaBase* subject);
    int32_t EvalCondList(const std::vector<cCond>& list, int32_t mode, cCharaBase* subject);
    // Appearance and start checks; a list that held sets the owner's latch,
    // except a block's in a frozen frame (a pause of any length changes nothing).
    int32_t CheckAppearBlock(cBlockCell& cell, int32_t frozen = 0);
    int32_t CheckAppearChara(cCharaBase& chara);
    int32_t CheckAppearItem(cItem& item);
    int32_t CheckFlowStart(cFlowRun& run, cCharaBase& chara);
    // The sight mask (picture 65) after a hero's sight changed.
    void RebuildSightMask(cPlayer& hero);
    // The mask and its stamp (66) drawn again when a display loss emptied them.
    void RedrawLostSightMask();

    // The activation pass of every logic sub-step: which objects have
    // appeared, are on screen and act.
    void ActivateObjects();

    // Spawning (spawning.cpp). x, y: a stage block, or map dots for summons.
    // Objects outside the stage are not created and take no id.
    void SpawnPlacedCharas(cCharaList& list, int32_t x, int32_t y, int32_t& idCounter, const cCharaDef& placement,
                           const cItem* item);
    void SpawnStartItem(cItemList& list, int32_t x, int32_t y, int32_t& idCounter, const cItemDef& placement);
    void SpawnChara(cCharaList& list, double x, double y, int32_t group, int32_t facing,
                    const cSummonParams& params, const cCharaDef& def, int32_t& idCounter, cCharaBase* summoner);
    void SpawnItem(cItemList& list, double x, double y, const cSummonParams& params, const cItemDef& def,
                   int32_t& idCounter);
    // 0 when the cell changed, else non-zero.
    int32_t ChangeBlocks(double x, double y, const cSummonParams& params, const cBlock& block);
    // 1 when an overlapped object refuses the change of the cell.
    int32_t MarkObjectsInCell(const cBlock& block, int32_t col, int32_t row, const cSummonParams& params);
    // Into the list of its group; a group outside the lists goes where the
    // checked access puts it (list 0, with the error), and is recorded there.
    void AddToGroupList(cChara& c);
    // Detached, out of its group list and destroyed; the next position.
    cCharaList::iterator RemoveChara(cCharaList::iterator it);
    // Death handling of a character (0 go on, 1 stage ended, 2 hero side
    // died); ends the stage or kills the first hero itself.
    int32_t CharaDeath(cChara& chara);
    // Non-zero when a block or a solid character occupies the object's point.
    int32_t BlockedAtPoint(const cObj& obj);

    // Holds the game logic: starts the pause thread on the wait block, which
    // the caller has set, and waits for its end. 0 when it did nothing.
    int32_t HaltGame();
    // Starts proc on th with the scene, lets its message loop start and waits
    // for its end, so scene data are never touched by both threads. 0 when it
    // could not start.
    int32_t RunOnThread(cThread& th, unsigned (*proc)(void*));

    int32_t m_nSavedState = 0;
    int32_t m_nSavedSubState = 0;
    int32_t m_nStageRequest = 0;  // 1 end as cleared, 2 kill the hero
    cScrollAxis m_scrollX;
    cScrollAxis m_scrollY;
    cShotList m_lstShot;
    cVecChk<std::list<cCharaBase*>> m_vGroupList;
    cVecChk<std::list<cShot*>> m_vGroupWork;
    std::list<cMsgText> m_lstMsgText;
    std::list<cEffectObj> m_lstEffect;
    std::list<cPictureObj> m_lstPicture;
    cScrEffectObj m_scrEffect;
    cScreenColor m_scrColor;
    cGameWait m_wait;
    // Set by the user-interface thread when the program must close while the
    // pause thread runs; read by that thread and by the next play frame.
    std::atomic<int32_t> m_bQuit{0};
    // Set while the game thread waits for the pause or ranking thread. It may
    // stand inside any walk over the object lists meanwhile, so the frames
    // drawn then free nothing: a character whose death display ends there is
    // only marked, and the game thread removes it when it draws next.
    int32_t m_bHalted = 0;
    cCharaBase* m_pCurChara = nullptr;
    cFlowRun* m_pCurFlowRun = nullptr;
    cCmdRun* m_pCurCmdRun = nullptr;
    int32_t m_bItemMsgShown = 0;
    int32_t m_nHeroCount = 0;
    int32_t m_nSubStep = 0;
    int32_t m_nSubStepTotal = 0;
    cVecChk<int32_t> m_vGroupHitStep;
    int32_t m_nTimeLeft = 0;
    int32_t m_bTimeStop = 0;
    int32_t m_nPlayFrames = 0;
    int32_t m_nPlayTime = 0;
    int32_t m_nCaptionCt = 0;
    int32_t m_nStartCaptionCt = 0;
    // A fresh thread's generator starts at 1; the stage set-up takes it.
    int32_t m_nSeed = 1;
    int32_t m_bHoldButtons = 0;
    int32_t m_bDeathCheck = 0;
    // Set while the group hits step shots; a shot that vanishes meanwhile is
    // only marked for removal, so the walks over the shot lists stay valid.
    int32_t m_bHitsRunning = 0;
    cVecChk<int32_t> m_vStageVar;
    cVecChk<int8_t> m_vInArea;
    int32_t m_nCharaIdCt = 0;
    int32_t m_nShotIdCt = 0;  // the serial id of the next shot
    int32_t m_nItemIdCt = 0;
    int32_t m_bRuleChara = 0;
    int32_t m_bRuleSolid = 0;
    int32_t m_bRuleItem = 0;
    int32_t m_nFrameCt = 0;
    int32_t m_nNextStageNo = 0;
    std::string m_strNextStage;
    int32_t m_bRankIn = 0;
    cVecChk<int32_t> m_vRankPos;
    cVecChk<int32_t> m_vResult;
    int32_t m_bRankEntered = 0;
    // The name of this clear's ranking entry; the name-entry dialog edits it.
    std::string m_strRankName;
    int32_t m_bShowStatus = 0;
    // The block map could not be built: the program is closing and no play
    // frame runs on the half-built stage.
    int32_t m_bSetUpFailed = 0;
    cCmd m_cmdMenu;
    // Cells a summon has toggled once; lives as long as the scene, so a
    // restart keeps them toggled.
    std::vector<int64_t> m_vToggledCells;
    // Whether this frame's hero words were recorded or came from the replay
    // (for the state log).
    int32_t m_bWordTaken = 0;

private:
    void SetBackgroundFiles();
    // The pause and continue menus: the cursor over the enabled rows of a
    // box at x0, and the confirmed row, or -1.
    int32_t MoveMenuCursor(int32_t x0, int32_t rows);
    void DrawMenuCursor();
    void BuildPauseMenu();
    void RestoreSavedState();
    // The end of the dying hero's display, and what follows it.
    void HeroDied();

    int32_t PushOutWall(cCharaBase& obj, int32_t right);
    // The hero's words of a play frame: live, recorded, or taken from the
    // replay; 0 when the replay has ended and the stage started again.
    int32_t TakeHeroWords();
    // false when the sub-step left the frame.
    bool RunSubStep(int32_t b);
    void CountItemLifetimes();
    bool StepCharas(bool solid);
    // -1 when the hero's step went through, else the result to end the frame with.
    int32_t StepHero(cPlayer& hero);
    void StepShots(int32_t b);
    void ApplyRemovalRules();
    void EndFrame(int32_t result);
    void KillHero();
    void LandOnFloor(cCharaBase& obj);
    // Character removals during the walk of StepCharas: a removal of the
    // character being stepped moves the walk on instead of leaving it on a
    // destroyed node.
    struct cCharaWalk {
        const cChara* pCur = nullptr;
        bool bRemoved = false;
        cCharaList::iterator itNext;
    };
    cCharaWalk* m_pCharaWalk = nullptr;
    // Characters marked for removal by frames drawn during a halt.
    int32_t m_nRemovalsDue = 0;
    void RemoveDueCharas();
    // CharaList's solid characters while a sub-step runs (m_bSolidsKept).
    std::vector<cChara*> m_vSolids;
    std::vector<cChara*> m_vSolidsScan;
    int32_t m_bSolidsKept = 0;
    cSolidIndex m_solidIndex;
    void KeepSolids(bool on);
    // A summon or removal in the kept list.
    void AddKeptSolid(cChara& c);
    void DropKeptSolid(cChara& c);

    // The hero's part of the drawing (scene_game_chara.cpp).
    void UpdateHeroScreenRect(cPlayer& hero);
    void DrawHero(cPlayer& hero, int32_t frozen);
    // 1 once, when the dying hero's display has ended.
    int32_t DrawDyingHero(cPlayer& hero, int32_t frozen);
    void DrawHint();
    // Stage set-up steps (set_stage.cpp).
    void SetStageHero();
    void SetStageObjects();
    void RunStartFlows();
};

// Requests of the game thread to the user-interface thread.
// Sound slot n: 0..16 the system sounds, 16 + k sound record k.
LRESULT RequestSe(int32_t n);
// A sound record chosen in a definition; 0 is none.
void RequestSeOpt(int32_t n);
void RequestBgm(int32_t n, int32_t loop);

// The thread procedure of thPause (arg: the scene); 0 when it did nothing.
unsigned PauseThreadProc(void* scene);
// The thread procedure of thRanking (arg: the scene): the ranking tables until
// confirm; returns 1.
unsigned RankingThreadProc(void* scene);

// The game-play scene as the scene manager, the shell and the window see it.
void RegisterGameScene();
// Inline: objects and commands ask for it many times in every logic step.
inline cSceneGame* GameScene() { return static_cast<cSceneGame*>(lpSceneGame); }

// Block cells test their conditions through the scene, against the hero.
void InstallBlockCondTest();
// Block cells draw their chip and mark from the stage's sheets.
void InstallBlockDrawer();

// The hero's input: the first player's input state until each hero reads its own.
cInputState& HeroInput();
