// Loading a stage file into the stage of play on a loader thread, while the
// starting thread keeps its own messages moving.
#pragma once
#include <cstdint>
#include <string>

#include "base/record_file.h"
#include "stage/stage.h"

// The stage of play, and its settings as loaded (empty palettes and placements).
extern cStage& Stage;
extern cStage& StageLoaded;

// 1 when Stage holds the stage named (its highest numbered file when
// bLatestVersion is set) and out, when given, its settings; 0 after the box
// that says why (none when no numbered file exists). Stage.m_strFile keeps the
// name relative to the current folder; the file is opened as named, where
// scope allows (Anywhere for a file the player names).
// The loader never ends the program itself: a stage picked on a screen leaves
// the screen as it was; a start file that fails ends the start-up.
int LoadStageFile(const std::string& name, int32_t bLatestVersion, cStage* out,
                  ePathScope scope = ePathScope::Project);
// The loader thread: reads the file LoadStageFile named (Stage.m_strFile) into
// Stage; m_bLoaded on success.
unsigned LoadStageProc(void* arg);
// 0 after the damage box when a file of version 174 or later does not end in
// the trailer word; 1 otherwise (also for a missing or newer file, which the
// load itself then refuses). real is the file behind path when path alone
// does not reach it (a file the player named outside the project).
int CheckStageTrailer(const std::string& path, const std::string& real = {});
// Asks a running load to stop between two elements (shutdown calls it before
// ending the loader thread).
void CancelStageLoad();
