// Saving a player's setting file (options, boot choice, window placement)
// over one that is there but cannot be opened: the file holds what the
// player had, so it is kept aside first, as a damaged save is.
#pragma once
#include <string>

class cRecord;

// True when something is at the file's place that an open refuses for a
// reason other than its absence (no permission, a link loop).
bool CannotBeOpened(const std::string& path);

// rec saved to path; a file there that cannot be opened is first moved to the
// name a damaged save would take, named in aside (empty when nothing moved).
// 0 when it could not be kept aside (nothing is written over it) or the save
// failed (the old file is back in its place).
int SaveOverUnopened(cRecord& rec, const std::string& path, std::string& aside);
