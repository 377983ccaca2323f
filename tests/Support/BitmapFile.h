// Saves bitmaps as ".bmp" files for people to look at; tests never compare
// the pixels.
#pragma once
#include <windows.h>

#include <string>

// The bitmap as a 24-bit file; false when it could not be written.
bool SaveBitmapFile(HBITMAP bitmap, const std::string& path);
// The path of a file of that name under build/printouts/, which is made.
std::string PrintoutPath(const std::string& fileName);
