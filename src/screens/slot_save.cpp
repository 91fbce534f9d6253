#include "screens/slot_save.h"

#include "base/box.h"
#include "base/log.h"
#include "platform/text.h"
#include "project/save_data.h"
#include "project/save_slots.h"

int SaveSlotOrReport(int32_t slot)
{
    if (SaveData.SaveSlot(slot)) return 1;
    ReportSaveFailed(MakeStorySlotPath(slot));
    return 0;
}

void ReportSaveFailed(const std::string& path)
{
    RunLog(SJ("%s の保存に失敗しました！"), path.c_str());
    ErrBoxF(SJ("%s の保存に失敗しました！"), path.c_str());
}
