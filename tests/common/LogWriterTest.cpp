/*
 * Checks the log writer by reading its file back as raw bytes, so line ends, encoding and length
 * are compared exactly. The fixture picks one file in the temporary folder and deletes it before
 * and after a test, so the first write in a test also has to create it. FormatLogLine is tried
 * directly with a fixed time, since the stamp of a real call can be checked by its shape alone.
 */
#include <gtest/gtest.h>

#include "LogWriter.h"
#include "TestSupport.h"

#include <string>

namespace {

std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened gives an empty string, the same as an empty file.
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buf[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so it is got that ends the loop.
    while (ReadFile(file, buf, sizeof(buf), &got, nullptr) && got)
        bytes.append(buf, got);
    CloseHandle(file);
    return bytes;
}

class LogWriter : public testing::Test {
protected:
    void SetUp() override
    {
        WCHAR dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        path = std::wstring(dir) + L"saldovik-log-test.txt";
        DeleteFileW(path.c_str());
    }
    void TearDown() override { DeleteFileW(path.c_str()); }
    std::wstring path;
};

TEST_F(LogWriter, CreatesTheFileAndGrowsItOneLineFeedEndedLinePerCall)
{
    EXPECT_TRUE(WriteLogLine(L"first", path.c_str(), FALSE));
    EXPECT_EQ(ReadBytes(path), "first\n");
    EXPECT_TRUE(WriteLogLine(L"", path.c_str(), FALSE));
    EXPECT_TRUE(WriteLogLine(L"third", path.c_str(), FALSE));
    EXPECT_EQ(ReadBytes(path), "first\n\nthird\n");
}

TEST_F(LogWriter, TimeStampIsDayMonthAndTimeWithLeadingZeros)
{
    SYSTEMTIME t = {};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 7;
    t.wHour = 9;
    t.wMinute = 5;
    t.wSecond = 3;
    WCHAR line[LOG_LINE_CHARS];
    FormatLogLine(line, L"m_hNewMsgEvent", &t);
    EXPECT_STREQ(line, L"07/03 09:05:03 m_hNewMsgEvent\n");

    // The real call stamps with the local time in the same shape.
    EXPECT_TRUE(WriteLogLine(L"WM_CREATE", path.c_str(), TRUE));
    const std::string written = ReadBytes(path);
    // The stamp "07/03 09:05:03" has 14 characters and a space follows, which makes 15; then 9 for
    // the text and 1 for the line feed.
    ASSERT_EQ(written.size(), 15u + 9 + 1);
    EXPECT_EQ(written[2], '/');
    EXPECT_EQ(written[5], ' ');
    EXPECT_EQ(written[8], ':');
    EXPECT_EQ(written.substr(14), " WM_CREATE\n");
}

TEST_F(LogWriter, CyrillicIsWrittenInCodePage1251WithoutBom)
{
    ASSERT_EQ(GetACP(), 1251u) << "the test prefix runs with the handheld's Cyrillic code page";
    EXPECT_TRUE(WriteLogLine(L"Баланс 5 руб", path.c_str(), FALSE));
    EXPECT_EQ(ReadBytes(path), "\xC1\xE0\xEB\xE0\xED\xF1 5 \xF0\xF3\xE1\n");
}

TEST_F(LogWriter, LongTextIsCutAtTheLineLimitKeepingTheLineFeed)
{
    const std::wstring text(1000, L'я');
    EXPECT_TRUE(WriteLogLine(text.c_str(), path.c_str(), TRUE));
    const std::string written = ReadBytes(path);
    // 15 bytes of stamp, 243 letters and the line feed.
    ASSERT_EQ(written.size(), 259u);
    EXPECT_EQ(written.back(), '\n');
    // In code page 1251 the letter я is the single byte FF, so the byte before the line feed is
    // still text.
    EXPECT_EQ(written[258 - 1], '\xFF');

    // Characters with no place in the code page, a lone surrogate among them, become
    // replacement characters, one byte each.
    DeleteFileW(path.c_str());
    const wchar_t odd[] = { L'a', 0xD800, L'\x4E2D', L'b', 0 };
    EXPECT_TRUE(WriteLogLine(odd, path.c_str(), FALSE));
    // Four characters give four bytes, and the line feed is the fifth.
    EXPECT_EQ(ReadBytes(path).size(), 5u);
}

TEST_F(LogWriter, UnopenableFileReportsFalse)
{
    EXPECT_FALSE(WriteLogLine(L"x", L"Q:\\no\\such\\folder\\log.txt", TRUE));
    EXPECT_FALSE(WriteLogLine(L"x", L"", TRUE));
}

}  // namespace
