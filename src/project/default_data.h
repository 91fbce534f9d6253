// Creating the project folder "data\" from the factory copy "default\".
#pragma once
#include "platform/wintypes.h"

// 1 when "data\" exists afterwards, 0 otherwise (start-up then stops). When
// "data\" is missing and "default\" exists, asks the player first; the box is
// owned by hWnd.
int CreateDefaultData(HWND hWnd);
