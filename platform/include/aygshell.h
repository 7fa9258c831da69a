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

// Full-screen shell dialogs: SHInitDialog sizes a dialog to the screen above the soft-key
// bar (SHIDIF_SIZEDLGFULLSCREEN) and gives it an "ok" in its title bar that sends IDOK
// (SHIDIF_DONEBUTTON).
#define SHIDIM_FLAGS               0x0001
#define SHIDIF_DONEBUTTON          0x0001
#define SHIDIF_SIZEDLG             0x0002
#define SHIDIF_SIZEDLGFULLSCREEN   0x0004
#define SHIDIF_SIPDOWN             0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010

typedef struct tagSHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
} SHINITDLGINFO, *PSHINITDLGINFO;

extern "C" BOOL SHInitDialog(PSHINITDLGINFO pshidi);

// The soft-key bar. nToolBarId names an RCDATA resource of hInstRes in 16-bit words:
// menu id, button count, then per button: image, command, state, style, string id, 0,
// sub-menu index (NOMENU = none).
#define NOMENU 0xFFFF

typedef struct tagSHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;  // out: the bar's window
    COLORREF clrBk;
} SHMENUBARINFO, *PSHMENUBARINFO;

extern "C" BOOL SHCreateMenuBar(SHMENUBARINFO* pmbi);

// The soft input panel (the on-screen keyboard at the bottom of the screen).
#define SPI_SETSIPINFO 224
#define SPI_GETSIPINFO 225
#define SIPF_OFF    0x00000000
#define SIPF_ON     0x00000001
#define SIPF_DOCKED 0x00000002
#define SIPF_LOCKED 0x00000004

typedef struct tagSIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;  // the screen left visible above the panel (or the soft-key bar)
    RECT rcSipRect;         // the panel itself
    DWORD dwImDataSize;
    void* pvImData;
} SIPINFO, *PSIPINFO;

extern "C" BOOL SHSipInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
