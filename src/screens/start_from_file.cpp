#include "screens/start_from_file.h"

#include "base/log.h"
#include "base/path.h"
#include "project/save_data.h"
#include "project/sysdata.h"
#include "screens/game_start.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "stage/stage_load.h"

int32_t bStageFromList = 0;

int StartFromFile(const std::string& path, int32_t bLatestVersion)
{
    SaveData.Reset();
    // The file is one the player named (command line, FreeStage, the file
    // dialog), or the stage of such a play again: it may lie anywhere.
    if (!LoadStageFile(path, bLatestVersion, &StageLoaded, ePathScope::Anywhere)) return 0;
    SaveData.m_nStageNo = 1;
    SaveData.m_nPart = 1;
    // A test play from the editor never runs out of lives.
    SetStartLives(SaveData, kPlayFree, bFreeStage != 0);
    std::string relative = path;
    PathToRelativeStr(relative);
    SaveData.SetCurrentStage(relative, 0, 0, 0);
    RunLog("Stage : %s (%s)", Stage.m_strFile.c_str(), Stage.m_strName.c_str());
    return 1;
}

void EnterFreePlay()
{
    bStageFromList = 0;
    SceneManager.m_nPlayMode = kPlayFree;
    SceneManager.m_bRankingOn = 1;
    SceneManager.m_nTitleItem = kTitleItemFreePlay;
    SceneManager.m_nSceneCur = kSceneGame;
    SceneManager.m_nScenePrev = 0;
}
