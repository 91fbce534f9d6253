/*
 * Fills in the save data for a new game and asks the main window to open a stage file. A story
 * start resets the save first, since a later reset would undo the map position, round and lives.
 */
#include "screens/game_start.h"

#include "base/box.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "project/save_data.h"
#include "project/sysdata.h"
#include "project/world_map.h"
#include "shell/main_wnd.h"
#include "shell/shell_state.h"

void SetStartLives(cSaveData& save, int32_t mode, bool bUnlimited)
{
    if (bUnlimited || SysData.m_vLivesInfinite.At(mode) != 0) {
        save.m_nLivesStart = kLivesInfinite;
        save.m_nLives = kLivesInfinite;
        return;
    }
    save.m_nLivesStart = SysData.m_vLives.At(mode);
    // Starting with 3 lives leaves 2 here.
    save.m_nLives = save.m_nLivesStart - 1;
}

void NewStoryGame()
{
    SaveData.Reset();
    SaveData.m_nMapX = WorldMapData.m_nStartX;
    SaveData.m_nMapY = WorldMapData.m_nStartY;
    SaveData.m_nRound = 0;
    SetStartLives(SaveData, kPlayStory, false);
}

int RequestStageFileDialog()
{
    // Cleared before the message goes out, so an earlier request's flag cannot end the wait.
    bFileDlgDone = 0;
    SendMessageA(hWndMain, WM_USER_OPEN_FILE, 0, 0);
    // A closing program stops the game thread here; no stage is started then.
    while (!bFileDlgDone) {
        if (plat::StopRequested()) return 0;
        SleepPoll(1);
    }
    // The result is read only once the done flag is set.
    return nFileDlgResult != 0 ? 1 : 0;
}
