/*
 * Puts a question before SaveData.SaveSlot and a report after it: ConfirmSaveOverSlot saves
 * nothing itself, so a caller asks it first and then calls SaveSlotOrReport.
 */
#include "screens/slot_save.h"

#include "base/box.h"
#include "base/log.h"
#include "base/strformat.h"
#include "platform/text.h"
#include "project/save_data.h"
#include "project/save_slots.h"

int SaveSlotOrReport(int32_t slot)
{
    if (SaveData.SaveSlot(slot)) return 1;
    ReportSaveFailed(MakeStorySlotPath(slot));
    return 0;
}

bool ConfirmSaveOverSlot(int32_t slot)
{
    // The range test comes first because At is meant for slots in range; a slot outside it passes
    // without a question.
    if (!SaveSlots.InRange(slot) || !SaveSlots.At(slot).m_bDamaged) return true;
    const std::string path = MakeStorySlotPath(slot);
    std::string text;
    StrFormat(text, SJ("%s は破損しています。\n上書きしますか？\n（破損したファイルは別の名前で残します）"), path.c_str());
    return MesBox(text.c_str(), SJ("確認"), MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

void ReportSaveFailed(const std::string& path)
{
    RunLog(SJ("%s の保存に失敗しました！"), path.c_str());
    ErrBoxF(SJ("%s の保存に失敗しました！"), path.c_str());
}
