// The run log "Report_Game.txt" and the switched-off error log "EC_Game.txt".
// Every line is appended by its own open, write and close, so it is on disk as
// soon as it is written. Lines end in CR LF and keep their Shift-JIS bytes.
#pragma once
#include <cstdint>
#include <string>

#include "base/strformat.h"
#include "platform/wintypes.h"

// Windows-form absolute path of the run log; empty until it was created.
std::string RunLogPath();

// Creates or truncates the run log at path; 1 on success.
int RunLogOpen(const std::string& path);
// Makes "Report_Game.txt" absolute, creates it and writes the version line.
// Returns 0 when it cannot be created (the process then ends at once).
// Held: what the file holds is left alone for now (a second start in the
// folder of a running game must not wipe that game's log), and the lines are
// kept in memory until RunLogRelease starts the file over with them.
int RunLogCreateAtStart(bool bHold = false);
// This start owns its folder: the log starts over with the held lines.
void RunLogRelease();
// This start ends without owning its folder: the held lines, forgotten here.
std::string RunLogDropHeld();
// Forgets the run log (tests).
void RunLogReset();

// Append one formatted line; 0 without writing when the file cannot be opened.
int RunLog(const char* format, ...) RT_PRINTF(1, 2);
// As RunLog (1024-byte buffer) and the same text to the error log.
int RunLogErr(const char* format, ...) RT_PRINTF(1, 2);
// As RunLogErr, then shows the text with ErrBox.
int RunLogErrBox(const char* format, ...) RT_PRINTF(1, 2);
// Appends a text as it stands (never used as a format).
int RunLogText(const std::string& text);

void ErrLogInit(int32_t enable, const std::string& path);
bool ErrLogEnabled();
void ErrLog(const char* text);
void ErrLogLine(const char* text);
void ErrLogF(const char* format, ...) RT_PRINTF(1, 2);
// ErrLogF, then posts WM_CLOSE to the window, whether or not the log is on.
void ErrLogClose(HWND hwnd, const char* format, ...) RT_PRINTF(2, 3);
void DebugErrBoxF(const char* format, ...) RT_PRINTF(1, 2);
