// Bitmap files named by the project, read through the platform layer.
#pragma once
#include "platform/bmp.h"

// Loads a bitmap whose Windows-form name lies inside the project folder.
bool DDLoadBitmapFile(const char* file, plat::BmpImage& out);

namespace dd {
void CopyName(char (&dst)[260], const char* src);
}  // namespace dd
