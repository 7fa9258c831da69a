// The Today screen's item interface: how the shell hosts an item DLL's window.
#pragma once
#include <windows.h>

// Messages the Today screen sends to an item's window.
#define WM_TODAYCUSTOM_CLEARCACHE         (WM_USER + 242)
#define WM_TODAYCUSTOM_QUERYREFRESHCACHE  (WM_USER + 243)  // wParam: the item's TODAYLISTITEM
#define WM_TODAYCUSTOM_RECEIVEDSELECTION  (WM_USER + 244)
#define WM_TODAYCUSTOM_LOSTSELECTION      (WM_USER + 245)
#define WM_TODAYCUSTOM_USERNAVIGATION     (WM_USER + 246)  // wParam: virtual key
#define WM_TODAYCUSTOM_ACTION             (WM_USER + 247)

// Messages an item sends to its parent, the Today screen.
#define TODAYM_GETCOLOR       (WM_USER + 100)  // wParam: TODAYCOLOR_*; returns a COLORREF
#define TODAYM_DRAWWATERMARK  (WM_USER + 101)  // lParam: TODAYDRAWWATERMARKINFO*

#define TODAYCOLOR_TEXT       0x10000004
#define TODAYCOLOR_HIGHLIGHT  0x10000022
#define TODAYCOLOR_HIGHLIGHTEDTEXT 0x10000023

// The event the shell sets once its item interface is up.
#define SHELL_API_READY_EVENT L"SYSTEM/ShellAPIReady"

// Item registrations live under HKEY_LOCAL_MACHINE in this key, one subkey per item.
#define TODAY_ITEMS_REGISTRY_KEY L"SOFTWARE\\Microsoft\\Today\\Items"

// Ordinals of an item DLL's entry points.
#define TODAY_ORDINAL_INITIALIZE  240
#define TODAY_ORDINAL_OPTIONS     241
// The options dialog template an item provides for the shell's settings.
#define IDD_TODAY_CUSTOM          500

enum TODAYLISTITEMTYPE { tlitOwnerInfo = 0, tlitAppointments, tlitMail, tlitTasks, tlitCustom, tlitNil };

typedef struct _TODAYLISTITEM {
    WCHAR szName[32];
    TODAYLISTITEMTYPE tlit;
    DWORD dwOrder;
    DWORD cyp;        // the item's height, which the item may change on a refresh query
    BOOL fEnabled;
    BOOL fOptions;    // the item has an options dialog
    DWORD grfFlags;
    WCHAR szDLLPath[MAX_PATH];
    HINSTANCE hinstDLL;
    HWND hwndCustom;
    BOOL fSizeOnDraw;
    BYTE* prgbCachedData;
    DWORD cbCachedData;
} TODAYLISTITEM;

typedef struct {
    HDC hdc;
    RECT rc;    // in the item window's client coordinates
    HWND hwnd;  // the item window
} TODAYDRAWWATERMARKINFO;

typedef HWND (*PFNCUSTOMINITIALIZEITEM)(TODAYLISTITEM* ptli, HWND hwndParent);
typedef INT_PTR (CALLBACK* PFNCUSTOMOPTIONSDLGPROC)(HWND, UINT, WPARAM, LPARAM);
