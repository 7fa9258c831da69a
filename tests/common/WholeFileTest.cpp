/*
 * Checks that whole files are written and read back byte for byte, that a second write replaces
 * the first, and that a failed write leaves the old file alone. After success and failure alike,
 * the temporary file, named with .part at the end, must be gone.
 */
#include <gtest/gtest.h>

#include "WholeFile.h"

#include <string>

namespace {

std::wstring TempPath(const wchar_t* name)
{
    WCHAR dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + name;
}

TEST(WholeFile, WrittenWholeReadBackAndReplaced)
{
    const std::wstring path = TempPath(L"wholefile-test.csv");
    DeleteFileW(path.c_str());
    // The explicit length keeps the zero byte in the string; taken from the bare literal, the text
    // would end before it.
    const std::string bytes("\xEF\xBB\xBF" "a,b\r\n\0z", 9);
    ASSERT_EQ(WriteWholeFile(path.c_str(), bytes), static_cast<DWORD>(ERROR_SUCCESS));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path.c_str(), back, 1024));
    EXPECT_EQ(back, bytes);
    // The file has 9 bytes, one more than the limit.
    EXPECT_FALSE(ReadWholeFile(path.c_str(), back, 8)) << "larger than allowed";

    ASSERT_EQ(WriteWholeFile(path.c_str(), "new"), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(ReadWholeFile(path.c_str(), back, 1024));
    EXPECT_EQ(back, "new");
    EXPECT_EQ(GetFileAttributesW((path + L".part").c_str()), INVALID_FILE_ATTRIBUTES) << "no temporary left";
    DeleteFileW(path.c_str());
}

TEST(WholeFile, AFailureSaysWhyAndLeavesNothing)
{
    const std::wstring path = TempPath(L"no-such-folder-here\\x.csv");
    EXPECT_EQ(WriteWholeFile(path.c_str(), "x"), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    std::string back = "kept";
    EXPECT_FALSE(ReadWholeFile(path.c_str(), back, 1024));

    // A file in the way that may not be replaced: the old stays, the reason is given.
    const std::wstring locked = TempPath(L"wholefile-locked.csv");
    ASSERT_EQ(WriteWholeFile(locked.c_str(), "old"), static_cast<DWORD>(ERROR_SUCCESS));
    // Share mode 0 keeps others from opening or replacing the file until this handle is closed, so
    // it must be closed before the read below.
    HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_NE(WriteWholeFile(locked.c_str(), "new"), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(holder);
    ASSERT_TRUE(ReadWholeFile(locked.c_str(), back, 1024));
    EXPECT_EQ(back, "old");
    EXPECT_EQ(GetFileAttributesW((locked + L".part").c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(locked.c_str());
}

}  // namespace
