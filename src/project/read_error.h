// The report for a data file that could not be read.
#pragma once
#include <string>

// Run log, error log and an error box; the wording says when the file was
// refused as newer than this program.
void ReportReadError(const std::string& name);
