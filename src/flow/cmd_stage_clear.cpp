// Clearing the stage (command kind 17) and handing out an item (kind 25).
#include <string>
#include <vector>

#include "base/box.h"
#include "base/checked.h"
#include "base/int_math.h"
#include "flow/cmd_handlers.h"
#include "globals.h"
#include "objects/chara_base.h"
#include "objects/item_cmds.h"
#include "objects/player.h"
#include "platform/text.h"
#include "play/scene_game.h"
#include "project/world_map.h"
#include "stage/common_palette.h"
#include "stage/item_def.h"
#include "stage/stage_load.h"

namespace {

// How parameter 0 of the stage clear chooses the next stage; another value leaves the earlier
// choice standing.
enum : int32_t { kNextNumber = 0, kNextGiven = 1, kNextFile = 2, kNextNone = 3 };
constexpr int32_t kCurrentFacing = 2;

}  // namespace

// The extension of the last path part removed and "." appended; a backslash
// that is the second byte of a Shift-JIS character separates nothing.
void StageFileStem(std::string& text)
{
    // Only a dot in the last path part counts, as each separator forgets the dot found before it:
    // "a.b/map.dat" becomes "a.b/map." and "map" becomes "map.".
    size_t partStart = 0;
    size_t dot = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (plat::IsSjisLead(b) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (b == '\\' || b == '/') {
            partStart = i + 1;
            dot = std::string::npos;
        } else if (b == '.') {
            dot = i;
        }
    }
    if (dot != std::string::npos && dot >= partStart) text.resize(dot);
    text += '.';
}

// Parameter 0 chooses the next stage, 2 to 4 the place on the world map, 5 to 8 the entry point.
// All of it is stored before m_nStageRequest is set; without a scene nothing is stored.
int32_t CmdStageClear(cCharaBase&, const cFlowCmd& cmd)
{
    cSceneGame* scene = GameScene();
    if (!scene) return 0;
    switch (CmdParam(cmd, 0)) {
    case kNextNumber:
        scene->m_nNextStageNo = WrapAdd(SaveData.m_nStageNo, 1);
        scene->m_strNextStage.clear();
        break;
    case kNextGiven:
        scene->m_nNextStageNo = CmdParam(cmd, 1);
        scene->m_strNextStage.clear();
        break;
    case kNextFile:
        // The number stays that of the current stage and the file name names the next one. The
        // other choices clear the name so that one from an earlier command does not remain.
        scene->m_nNextStageNo = SaveData.m_nStageNo;
        // The break leaves only the switch: after the message the map and entry settings are still
        // stored and the clear is still requested.
        if (cmd.m_strText.empty()) {
            ErrBoxF(SJ("ステージファイル %s が不正です。\nステージファイルとして認識できません。"), "");
            scene->m_strNextStage.clear();
            break;
        }
        scene->m_strNextStage = cmd.m_strText;
        StageFileStem(scene->m_strNextStage);
        break;
    case kNextNone:
        scene->m_nNextStageNo = 0;
        scene->m_strNextStage.clear();
        break;
    default: break;
    }
    if (CmdParam(cmd, 2) != 0) {
        // An empty map holds the position at 0.
        SaveData.m_nMapX = std::max(0, ClampInt(CmdParam(cmd, 3), 0, WorldMapData.m_nWidth - 1));
        SaveData.m_nMapY = std::max(0, ClampInt(CmdParam(cmd, 4), 0, WorldMapData.m_nHeight - 1));
        SaveData.m_bLeftToMap = 0;
    }
    if (CmdParam(cmd, 5) != 0) {
        SaveData.m_bNextEntry = 1;
        SaveData.m_nNextEntryX = CmdParam(cmd, 6);
        SaveData.m_nNextEntryY = CmdParam(cmd, 7);
        int32_t dir = CmdParam(cmd, 8);
        // "Current facing" is turned into 1 (right) or 0 here, from the first hero as it stands
        // now; with no hero it is 0.
        if (dir == kCurrentFacing) dir = Heroes.empty() ? 0 : (Heroes.front().m_bRight ? 1 : 0);
        SaveData.m_nNextEntryDir = dir;
    } else {
        SaveData.m_bNextEntry = 0;
    }
    scene->m_nStageRequest = 1;
    return 1;
}

// Runs the commands of a palette item on the first hero without placing the item in the stage.
// Parameter 0 picks the common (0) or stage (1) palette and parameter 1 the entry.
int32_t CmdGetItem(cCharaBase&, const cFlowCmd& cmd)
{
    cSceneGame* scene = GameScene();
    if (!scene || Heroes.empty()) return 0;
    const std::vector<cItemDef>* palette = nullptr;
    switch (CmdParam(cmd, 0)) {
    case 0: palette = &CommonPalette.m_vecItem; break;
    case 1: palette = &Stage.m_vecItemPal; break;
    default: return 0;
    }
    const int32_t index = CmdParam(cmd, 1);
    if (index < 0 || static_cast<size_t>(index) >= palette->size()) {
        // A bad index is reported and then entry 0 is used, so index 7 in a palette of 3 gives the
        // first item. Only an empty palette ends the command.
        CheckedAccessFailed('V', index, static_cast<int32_t>(palette->size()), static_cast<int32_t>(sizeof(cItemDef)));
        if (palette->empty()) return 0;
    }
    const cItemDef& def = (*palette)[index < 0 || static_cast<size_t>(index) >= palette->size() ? 0 : index];
    // A private copy: the commands edit themselves as they run.
    const int32_t result = RunItemCmdsCopy(Heroes.front(), def.m_vecCmd);
    // A result of 0 leaves a stage clear already asked for.
    if (result != 0) scene->m_nStageRequest = result;
    return result;
}
