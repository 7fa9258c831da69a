// Shell helpers of the handheld. Resource scripts may include it for NOMENU and the other
// constants; the declarations are hidden from the resource compiler.
#pragma once
#include <windows.h>
#ifndef RC_INVOKED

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
#endif  // RC_INVOKED

// Full-screen shell dialogs. With SHIDIM_FLAGS in dwMask, SHInitDialog:
//   SHIDIF_DONEBUTTON           puts an "ok" at the right end of the dialog's title bar
//                               (adding the title bar when the dialog has none); tapping it
//                               posts WM_COMMAND IDOK (lParam 0) to the dialog
//   SHIDIF_SIZEDLGFULLSCREEN    the dialog covers the screen's full width from its top to
//                               the top of the soft-key bar
//   SHIDIF_SIZEDLG              the same down to the input panel's top while it is shown
//   SHIDIF_FULLSCREENNOMENUBAR  the whole screen
//   SHIDIF_SIPDOWN              hides the input panel
// FALSE only when pshidi is null or hDlg is no window.
#define SHIDIM_FLAGS               0x0001
#define SHIDIF_DONEBUTTON          0x0001
#define SHIDIF_SIZEDLG             0x0002
#define SHIDIF_SIZEDLGFULLSCREEN   0x0004
#define SHIDIF_SIPDOWN             0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010

#ifndef RC_INVOKED
typedef struct tagSHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
} SHINITDLGINFO, *PSHINITDLGINFO;

extern "C" BOOL SHInitDialog(PSHINITDLGINFO pshidi);
#endif  // RC_INVOKED

// The soft-key bar. nToolBarId names an RCDATA resource of hInstRes in 16-bit words:
// menu id, button count, then per button: image, command, state, style, string id, 0,
// sub-menu index (NOMENU = none).
//   image      I_IMAGENONE (-2); images are not drawn, every button shows its string
//   command    sent as WM_COMMAND (posted, lParam 0) to hwndParent when tapped
//   state      TBSTATE_ENABLED (greyed and untappable without it), TBSTATE_HIDDEN
//   style      TBSTYLE_* (not used for the layout)
//   string id  the button's text, from hInstRes's string table
//   sub-menu   index of a popup of the menu resource "menu id" of hInstRes: tapping the
//              button opens it above the bar and sends the chosen item's command
// The buttons share the bar's width in resource order, with the input panel button
// between the first half of them and the second (two buttons: the left and the right
// soft key). A resource that is missing, shorter than its count says, or names a menu or
// sub-menu that does not exist makes SHCreateMenuBar fail.
#define NOMENU 0xFFFF

// dwFlags of SHMENUBARINFO.
#define SHCMBF_EMPTYBAR      0x0001  // no buttons and no resource
#define SHCMBF_HIDDEN        0x0002  // the bar is created hidden
#define SHCMBF_HIDESIPBUTTON 0x0004  // no input panel button
#define SHCMBF_COLORBK       0x0008  // clrBk is the bar's background colour

#ifndef RC_INVOKED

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

// cbSize is sizeof(SHMENUBARINFO), or offsetof(SHMENUBARINFO, clrBk) for the form without
// a colour. On success hwndMB is the bar: a window owned by hwndParent's top-level window
// and destroyed with it, across the bottom of the screen; it replaces a bar made for
// hwndParent before.
extern "C" BOOL SHCreateMenuBar(SHMENUBARINFO* pmbi);
// The soft-key bar created for hwnd, or null.
extern "C" HWND SHFindMenuBar(HWND hwnd);
#endif  // RC_INVOKED

// The soft input panel (the on-screen keyboard at the bottom of the screen, just above the
// soft-key bar). Its state is the device's, shared by every process.
#define SPI_SETSIPINFO 224
#define SPI_GETSIPINFO 225
#define SIPF_OFF    0x00000000
#define SIPF_ON     0x00000001
#define SIPF_DOCKED 0x00000002
#define SIPF_LOCKED 0x00000004

#ifndef RC_INVOKED

typedef struct tagSIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;  // the screen left visible above the panel (or the soft-key bar)
    RECT rcSipRect;         // the panel itself
    DWORD dwImDataSize;
    void* pvImData;
} SIPINFO, *PSIPINFO;

// SPI_GETSIPINFO fills the SIPINFO at pvParam (cbSize at least sizeof(SIPINFO)): fdwFlags
// (SIPF_ON while shown, SIPF_DOCKED), rcVisibleDesktop (below a full-screen dialog's
// title bar down to the panel's top while it is shown, else to the soft-key bar's top),
// rcSipRect; dwImDataSize and pvImData are left alone.
// SPI_SETSIPINFO shows (SIPF_ON in fdwFlags) or hides the panel; a change is sent to every
// top-level window as WM_SETTINGCHANGE with wParam SPI_SETSIPINFO before the call returns.
// FALSE for a null or short SIPINFO or another uiAction.
extern "C" BOOL SHSipInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
#endif  // RC_INVOKED
