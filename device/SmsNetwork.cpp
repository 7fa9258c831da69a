// The device's SMS network: takes the SMS the handheld sends (the outbox of the SMS
// interface), records each one, and answers those its script knows with an incoming SMS,
// such as a balance reply to a balance query.
//
//   SmsNetwork.exe [run]    attaches the network and answers until told to stop
//   SmsNetwork.exe stop     stops a running network
//
// Its folder (C:\Handheld\Network) holds:
//   Outbox\*.sms   messages handed over by the SMS interface, answered oldest first
//   sent.txt       every SMS sent, one line each: time, recipient, centre, text
//   script.txt     the answers, UTF-8, one per line, fields separated by tabs:
//                    answer <to> <text> <from> <reply>     ("*" matches any to/text)
//                    balance <start> <step>                 {balance} in a reply, changed by
//                                                           step after every use
//   balance.txt    the current balance
#include "SmsSpool.h"
#include "Utf8.h"
#include "devicepaths.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const wchar_t kNetworkDir[] = L"C:\\Handheld\\Network";
const wchar_t kSentLog[] = L"C:\\Handheld\\Network\\sent.txt";
const wchar_t kScript[] = L"C:\\Handheld\\Network\\script.txt";
const wchar_t kBalance[] = L"C:\\Handheld\\Network\\balance.txt";
const wchar_t kInstanceMutex[] = L"HandheldSmsNetwork";
const wchar_t kStopEvent[] = L"HandheldSmsNetworkStop";

std::string ReadFileBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return bytes;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof(buf), &got, nullptr) && got && bytes.size() < (1u << 20))
        bytes.append(buf, got);
    CloseHandle(f);
    return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes, bool append)
{
    HANDLE f = CreateFileW(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
                    && written == bytes.size();
    CloseHandle(f);
    return ok;
}

std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

struct Outgoing {
    std::string to, smsc, text;
};

// "to=", "smsc=" lines, then the text after "text=".
bool ParseOutgoing(const std::string& bytes, Outgoing& sms)
{
    const size_t text = bytes.find("\ntext=");
    if (bytes.compare(0, 3, "to=") != 0 || text == std::string::npos)
        return false;
    const std::vector<std::string> head = Split(bytes.substr(0, text), '\n');
    if (head.size() != 2 || head[1].compare(0, 5, "smsc=") != 0)
        return false;
    sms.to = head[0].substr(3);
    sms.smsc = head[1].substr(5);
    sms.text = bytes.substr(text + 6);
    return true;
}

std::string Escaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

void Record(const Outgoing& sms)
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    char stamp[32];
    snprintf(stamp, sizeof(stamp), "%02d.%02d.%04d %02d:%02d:%02d", t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute,
             t.wSecond);
    const std::string line = std::string(stamp) + "\tto=" + Escaped(sms.to) + "\tsmsc=" + Escaped(sms.smsc)
                           + "\ttext=" + Escaped(sms.text) + "\n";
    if (!WriteFileBytes(kSentLog, line, true))
        fprintf(stderr, "SmsNetwork: sent.txt not written (error %lu): %s", GetLastError(), line.c_str());
}

// The reply's {balance}: the current balance, which then moves by the script's step.
std::string TakeBalance(const std::vector<std::string>& balanceLine)
{
    double start = balanceLine.size() > 1 ? atof(balanceLine[1].c_str()) : 0.0;
    const double step = balanceLine.size() > 2 ? atof(balanceLine[2].c_str()) : 0.0;
    const std::string stored = ReadFileBytes(kBalance);
    const double current = stored.empty() ? start : atof(stored.c_str());
    char now[32], next[32];
    snprintf(now, sizeof(now), "%.2f", current);
    snprintf(next, sizeof(next), "%.2f", current + step);
    WriteFileBytes(kBalance, next, false);
    return now;
}

void Answer(const Outgoing& sms)
{
    std::vector<std::string> balanceLine;
    std::vector<std::vector<std::string>> answers;
    for (std::string line : Split(ReadFileBytes(kScript), '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> f = Split(line, '\t');
        if (f[0] == "balance")
            balanceLine = f;
        else if (f[0] == "answer" && f.size() == 5)
            answers.push_back(f);
    }
    for (const std::vector<std::string>& a : answers) {
        if ((a[1] != "*" && a[1] != sms.to) || (a[2] != "*" && a[2] != sms.text))
            continue;
        std::string reply = a[4];
        const size_t at = reply.find("{balance}");
        if (at != std::string::npos)
            reply.replace(at, 9, TakeBalance(balanceLine));
        Sleep(1000);  // the network takes a moment to answer
        SpoolIncomingSms(FromUtf8(a[3]), FromUtf8(reply));
        return;
    }
}

// The outbox's messages, oldest first.
std::vector<std::wstring> Pending()
{
    struct Entry {
        FILETIME written;
        std::wstring path;
    };
    std::vector<Entry> entries;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((std::wstring(DEVICE_SMS_OUTBOX) + L"\\*.sms").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do
            entries.push_back({ fd.ftLastWriteTime, std::wstring(DEVICE_SMS_OUTBOX) + L"\\" + fd.cFileName });
        while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const LONG order = CompareFileTime(&a.written, &b.written);
        return order != 0 ? order < 0 : a.path < b.path;
    });
    std::vector<std::wstring> paths;
    for (const Entry& e : entries)
        paths.push_back(e.path);
    return paths;
}

int Run()
{
    HANDLE instance = CreateMutexW(nullptr, FALSE, kInstanceMutex);
    if (!instance || GetLastError() == ERROR_ALREADY_EXISTS) {
        fprintf(stderr, "SmsNetwork: already running\n");
        return 1;
    }
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, kStopEvent);
    CreateDirectoryW(L"C:\\Handheld", nullptr);
    CreateDirectoryW(kNetworkDir, nullptr);
    CreateDirectoryW(DEVICE_SMS_OUTBOX, nullptr);
    // A message that cannot be read yet (the sender's rename still holding it, say) is
    // tried again at the next polls; one still unreadable after 5 s is dropped, and said.
    // One taken but not deleted yet is not taken twice.
    std::map<std::wstring, ULONGLONG> unreadableSince;
    std::set<std::wstring> taken;
    while (WaitForSingleObject(stop, 250) == WAIT_TIMEOUT) {
        for (const std::wstring& path : Pending()) {
            if (taken.count(path)) {
                if (DeleteFileW(path.c_str()))
                    taken.erase(path);
                continue;
            }
            Outgoing sms;
            const std::string bytes = ReadFileBytes(path);
            if (ParseOutgoing(bytes, sms)) {
                unreadableSince.erase(path);
                Record(sms);
                Answer(sms);
            } else {
                const ULONGLONG now = GetTickCount64();
                const ULONGLONG since = unreadableSince.emplace(path, now).first->second;
                if (now - since < 5000)
                    continue;
                unreadableSince.erase(path);
                fprintf(stderr, "SmsNetwork: %ls unreadable (%zu bytes), dropped\n", path.c_str(), bytes.size());
            }
            if (!DeleteFileW(path.c_str()))
                taken.insert(path);
        }
    }
    // Detached: the SMS interface finds no provider any more.
    RemoveDirectoryW(DEVICE_SMS_OUTBOX);
    CloseHandle(stop);
    CloseHandle(instance);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"run";
    if (command == L"run")
        return Run();
    if (command == L"stop") {
        HANDLE stop = OpenEventW(EVENT_MODIFY_STATE, FALSE, kStopEvent);
        if (!stop)
            return 1;
        SetEvent(stop);
        CloseHandle(stop);
        return 0;
    }
    fprintf(stderr, "usage: SmsNetwork.exe [run | stop]\n");
    return 2;
}
