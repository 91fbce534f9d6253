// How a save file reads and writes the character definition a carry record
// embeds: the definition format of the stage files, read under the save
// file's version and checked against the running project (its databases and
// palettes), so carried references stay the ones the project has.
#pragma once
#include "base/record.h"
#include "stage/chara_def.h"

bool ReadCarryDef(cCharaDef& def, cRecordFile& f);
void WriteCarryDef(cCharaDef& def, cRecordFile& f);
