/*
 * Drives the real open and save dialogs and checks that they fill the screen and hand back the
 * caller's record with only the answers changed. GetOpenFileNameW and GetSaveFileNameW block until
 * the dialog closes, so each test first starts a thread timer. The dialog's own message loop runs
 * the callback, which measures the windows into g_seen, types g_typed and presses OK. Both globals
 * must therefore be set before the call.
 */
#include <gtest/gtest.h>

#include "ShellTestWindows.h"
#include "filedialog.h"

#include <string>

namespace {

// What the dialog looked like, seen from inside its own loop.
struct Seen {
    RECT dialog = {};
    RECT ok = {};
    RECT name = {};
    bool found = false;
};
Seen g_seen;
std::wstring g_typed;

// Recognises the dialog by its having both an OK button and the file name control, whatever its
// class or title. Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindOpenDialog(HWND hwnd, LPARAM found)
{
    if (GetDlgItem(hwnd, IDOK) && GetDlgItem(hwnd, 0x047c /* cmb13, the file name */)) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

VOID CALLBACK TypeAndOpen(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindOpenDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;  // not up yet: the timer comes again
    // The id comes from the callback because a timer without a window gets one chosen by the
    // system. It is stopped before the click, so that it cannot fire again while the dialog
    // closes.
    KillTimer(nullptr, timer);
    g_seen.found = true;
    // The rectangles have to be taken before the click below, which closes the dialog.
    GetWindowRect(dialog, &g_seen.dialog);
    GetWindowRect(GetDlgItem(dialog, IDOK), &g_seen.ok);
    GetWindowRect(GetDlgItem(dialog, 0x047c), &g_seen.name);
    SetDlgItemTextW(dialog, 0x047c, g_typed.c_str());
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}

bool Inside(const RECT& inner, const RECT& outer)
{
    // The last condition rejects an empty rectangle. A control that was not found leaves its field
    // at 0, 0, 0, 0, which would otherwise count as lying on the screen.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom && inner.right > inner.left;
}

TEST(FileDialog, CoversTheScreenWithItsFieldsAndButtonsOnIt)
{
    wchar_t self[MAX_PATH] = {};
    // The running test program serves as the file to choose: it surely exists, as
    // OFN_FILEMUSTEXIST demands, and its name fits the *.exe filter.
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    g_typed = self;
    g_seen = {};
    wchar_t file[MAX_PATH] = L"";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400W;  // the older, shorter record
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    // Pairs of label and pattern, each ended by a null. The literal's own terminator supplies the
    // second null that closes the list.
    ofn.lpstrFilter = L"Программы\0*.exe\0Все\0*.*\0";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    SetTimer(nullptr, 0, 200, TypeAndOpen);
    ASSERT_TRUE(GetOpenFileNameW(&ofn));

    ASSERT_TRUE(g_seen.found);
    const RECT screen = { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    EXPECT_TRUE(EqualRect(&g_seen.dialog, &screen));
    EXPECT_TRUE(Inside(g_seen.ok, screen));
    EXPECT_TRUE(Inside(g_seen.name, screen));
    // The caller's record as it gave it, with the dialog's answers.
    EXPECT_EQ(_wcsicmp(file, self), 0);
    EXPECT_EQ(ofn.lStructSize, static_cast<DWORD>(OPENFILENAME_SIZE_VERSION_400W));
    EXPECT_EQ(ofn.lpfnHook, nullptr);
    // The hook and sizing flags were not in the caller's Flags, so they must not be there after
    // the call either.
    EXPECT_EQ(ofn.Flags & (OFN_ENABLEHOOK | OFN_ENABLESIZING), 0u);
    // Filter indexes count from 1, so this is the first pair.
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    // nFileOffset has to point just past the last backslash of the returned path.
    EXPECT_EQ(_wcsicmp(file + ofn.nFileOffset, wcsrchr(self, L'\\') + 1), 0);
}

TEST(FileDialog, SaveStartsInTheDocumentsFolderAndFitsLikeOpen)
{
    WCHAR documents[MAX_PATH] = {};
    ASSERT_TRUE(CeGetDocumentsFolder(documents, MAX_PATH));
    EXPECT_STREQ(documents, L"C:\\My Documents");
    EXPECT_NE(GetFileAttributesW(documents), INVALID_FILE_ATTRIBUTES) << "made when missing";
    const std::wstring expected = std::wstring(documents) + L"\\Баланс.profile";
    // A file left from an earlier run would bring up the overwrite question, which the timer
    // callback does not answer.
    DeleteFileW(expected.c_str());

    g_typed = L"Баланс.profile";
    g_seen = {};
    wchar_t file[MAX_PATH] = L"";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrFilter = L"Профили\0*.profile\0";
    ofn.lpstrDefExt = L"profile";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    SetTimer(nullptr, 0, 200, TypeAndOpen);
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    ASSERT_TRUE(g_seen.found);
    const RECT screen = { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    EXPECT_TRUE(EqualRect(&g_seen.dialog, &screen));
    EXPECT_TRUE(Inside(g_seen.ok, screen));
    EXPECT_EQ(_wcsicmp(file, expected.c_str()), 0) << "a bare name lands in the documents folder";
    EXPECT_EQ(ofn.lpstrInitialDir, nullptr) << "the caller's record as it gave it";
    EXPECT_EQ(ofn.Flags & OFN_ENABLEHOOK, 0u);
}

TEST(FileDialog, NoRecordIsAFailure)
{
    EXPECT_FALSE(GetOpenFileNameW(nullptr));
    EXPECT_FALSE(GetSaveFileNameW(nullptr));
}

}  // namespace
