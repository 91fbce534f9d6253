// Saving a player's setting file (options, boot choice, window placement)
// over one that is there but cannot be opened: the file holds what the
// player had, so it is kept aside first, as a damaged save is.
#pragma once
#include <string>

class cRecord;

// True when something is at the file's place that an open refuses for a
// reason other than its absence (no permission, a link loop).
bool CannotBeOpened(const std::string& path);

// rec saved to path; a file there that cannot be opened is kept first, as a
// damaged save is, and keptBox (a format of the path and the kept name; none
// when null) tells of it once the new file is written. 0 when it could not be
// kept (nothing is written over it) or the save failed (the old file stays
// where it is read).
int SaveOverUnopened(cRecord& rec, const std::string& path, const char* keptBox);

// The box of a file kept because it could not be opened.
const char* UnopenedKeptBox();
