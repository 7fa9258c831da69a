// Shell helpers of the handheld.
#pragma once
#include <windows.h>

extern "C" {
// Decode an image file (GIF, and whatever else WIC reads) into a DIB section.
HBITMAP SHLoadImageFile(LPCWSTR pszFileName);
// The same for a resource of type "GIF" of a module.
HBITMAP SHLoadImageResource(HINSTANCE hinst, UINT uIdGif);
}
