// Shell helpers of the handheld.
#pragma once
#include <windows.h>

extern "C" {
// Decode an image file (GIF, and whatever else WIC reads) into a DIB section.
HBITMAP SHLoadImageFile(LPCWSTR pszFileName);
// The same for a resource of type "GIF" of a module.
HBITMAP SHLoadImageResource(HINSTANCE hinst, UINT uIdGif);
}

// Tap-and-hold recognition: called at a button-down, it watches the stylus and tells
// whether it was held in place for the hold time.
#define SHRG_RETURNCMD       0x00000001
#define SHRG_NOTIFYPARENT    0x00000002
#define GN_CONTEXTMENU       1000
#define SHRG_HOLD_TIME_MS    500  // how long the stylus must stay down
#define SHRG_MOVE_TOLERANCE  5    // pixels it may wander meanwhile

typedef struct tagSHRGI {
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown;  // client coordinates of hwndClient
    DWORD dwFlags;
} SHRGINFO, *PSHRGINFO;

extern "C" DWORD SHRecognizeGesture(SHRGINFO* shrg);
