#include "ProfileTransfer.h"

#include "Cfg.h"
#include "ConfigFrame.h"
#include "IncomingPage.h"
#include "InstallPaths.h"
#include "Learner.h"
#include "ProfileFile.h"
#include "Reading.h"
#include "RequestsPage.h"
#include "Screen.h"
#include "Settings.h"
#include "Strings.h"
#include "TabFrame.h"
#include "WholeFile.h"
#include "filedialog.h"
#include "messagebox.h"

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

// A profile file is a few kilobytes; anything far beyond is no profile.
const DWORD kMaxFileBytes = 1u << 20;

template <size_t N>
std::wstring Field(const WCHAR (&text)[N])
{
    size_t n = 0;
    while (n < N && text[n])
        ++n;
    return std::wstring(text, n);
}

// Why a file was refused, in the user's language. What the file holds is quoted at most
// this long: a line of a wrong file may be of any length.
std::wstring ReasonText(const ProfileFileError& error)
{
    const size_t kQuoted = 40;
    std::wstring args[4];
    for (size_t k = 0; k < _countof(args); ++k) {
        args[k] = error.args[k];
        if (args[k].size() > kQuoted) {
            size_t n = kQuoted;
            if (IS_LOW_SURROGATE(args[k][n]))
                --n;
            args[k].resize(n);
            args[k] += L"…";
        }
    }
    return FillReason(LoadStr(IDS_PROFILE_FILE_REASON + error.reason), args);
}

int Ask(HWND owner, const std::wstring& text, UINT titleId, UINT flags)
{
    return MessageBoxW(owner, text.c_str(), LoadStr(titleId), flags);
}

// The definition of p with the display items the store holds for its caption now: they
// belong to the Today item, which may have changed them since this program loaded them.
void ExportedDefinition(const CProfile& p, CProfile& out)
{
    wcscpy(out.Capt, p.Capt);
    wcscpy(out.Numb, p.Numb);
    wcscpy(out.Fltr, p.Fltr);
    out.Both = p.Both;
    wcscpy(out.Zero, p.Zero);
    wcscpy(out.Log, p.Log);
    wcscpy(out.LogTmpl, p.LogTmpl);
    for (int k = 0; k < p.Templates.GetCount(); ++k)
        out.Templates.Append(p.Templates[k]);
    for (int k = 0; k < p.Examples.GetCount(); ++k)
        out.Examples.Append(p.Examples[k]);
    for (int n = 0;; ++n) {
        CProfile stored;
        if (!stored.Load(n))
            break;
        if (wcscmp(stored.Capt, p.Capt) == 0) {
            for (int k = 0; k < stored.DisplayItems.GetCount(); ++k)
                out.DisplayItems.Append(stored.DisplayItems[k]);
            return;
        }
    }
    for (int k = 0; k < p.DisplayItems.GetCount(); ++k)
        out.DisplayItems.Append(p.DisplayItems[k]);
}

std::wstring Shortened(const WCHAR* text, size_t most)
{
    std::wstring s(text);
    for (wchar_t& c : s)
        if (c == L'\n' || c == L'\r' || c == L'\t')
            c = L' ';
    return s.size() > most ? s.substr(0, most) + L"…" : s;
}

// What the examples read, one line per example that fails.
std::wstring ExamplesReport(const ProfileFileContents& file, int& failed)
{
    const int count = file.Profile.Examples.GetCount();
    failed = 0;
    if (count == 0)
        return Format(IDS_IMPORT_NO_EXAMPLES, file.Profile.Capt);
    std::vector<LearnOutcome> outcomes(static_cast<size_t>(count));
    const int read = CheckProfileExamples(file.Profile, outcomes.data());
    failed = count - read;
    std::wstring text = Format(IDS_IMPORT_EXAMPLES, file.Profile.Capt, count, read);
    int listed = 0;
    for (int k = 0; k < count; ++k) {
        const LearnOutcome& o = outcomes[static_cast<size_t>(k)];
        if (o.verdict == LEARN_READ)
            continue;
        if (++listed > 5) {
            text += L"\n" + Format(IDS_IMPORT_MORE_FAILED, failed - 5);
            break;
        }
        const CTaughtExample& e = file.Profile.Examples[k];
        const std::wstring sms = Shortened(e.Text, 24);
        std::wstring why;
        if (o.verdict == LEARN_UNREAD)
            why = LoadStr(IDS_EXAMPLE_UNREAD);
        else if (o.verdict == LEARN_WRONG && e.Start < 0)
            why = Format(IDS_EXAMPLE_WRONG_NONE, o.value);
        else if (o.verdict == LEARN_WRONG)
            why = Format(IDS_EXAMPLE_WRONG, o.value, o.wanted);
        else
            why = Format(IDS_EXAMPLE_BAD_MARK, static_cast<wint_t>(e.Var[1]));
        text += L"\n" + Format(IDS_EXAMPLE_LINE, k + 1, sms.c_str(), why.c_str());
    }
    return text;
}

// The Requests page's list gets a row for each request added behind its back.
void SyncRequestRows(HWND inFrame)
{
    // Only the program's own frame carries its object in the window's user data.
    HWND root = GetAncestor(inFrame, GA_ROOT);
    WCHAR cls[32] = L"";
    if (!root || !GetClassNameW(root, cls, 32) || wcscmp(cls, CFG_WINDOW_CLASS) != 0)
        return;
    CTabFrame* frame = dynamic_cast<CTabFrame*>(reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(root, GWLP_USERDATA)));
    if (!frame)
        return;
    for (int i = 0; i < frame->GetPageCount(); ++i)
        if (CRequestsPage* page = dynamic_cast<CRequestsPage*>(frame->GetPage(i)))
            if (CPropList* list = page->GetList()) {
                while (list->GetHwnd() && list->GetCount() < g_Settings.Requests.GetCount())
                    if (list->InsertItem(nullptr, -1) < 0)
                        break;
                InvalidateRect(list->GetHwnd(), nullptr, FALSE);
            }
}

bool SameRequest(const CRequest& a, const CRequest& b)
{
    return Field(a.Capt) == Field(b.Capt) && Field(a.Numb) == Field(b.Numb) && Field(a.Text) == Field(b.Text);
}

}  // namespace

void AddTransferCommands(HMENU menu, bool row)
{
    if (!menu)
        return;
    if (row)
        AppendMenuW(menu, MF_STRING, IDM_PROFILE_EXPORT, LoadStr(IDS_MENU_EXPORT));
    AppendMenuW(menu, MF_STRING, IDM_PROFILE_IMPORT, LoadStr(IDS_MENU_IMPORT));
}

bool ExportProfile(const CProfile& p, LPCWSTR path)
{
    std::unique_ptr<CProfile> definition(new (std::nothrow) CProfile);
    if (!definition)
        return false;
    ExportedDefinition(p, *definition);
    return WriteWholeFile(path, WriteProfileFile(*definition, g_bHiRes, g_Settings.Requests)) == ERROR_SUCCESS;
}

namespace {

// The file dialog's set-up for profile files.
OPENFILENAMEW ProfileFileDialog(HWND owner, WCHAR (&file)[MAX_PATH], UINT title, DWORD flags)
{
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = L"*.profile\0*.profile\0*.*\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = LoadStr(title);
    ofn.Flags = flags | OFN_HIDEREADONLY;
    return ofn;
}

}  // namespace

void ExportProfileDialog(HWND owner, const CProfile& p)
{
    // The caption as the file's name, without the characters a name cannot hold.
    WCHAR file[MAX_PATH] = L"";
    size_t n = 0;
    for (const WCHAR* c = p.Capt; *c && c < p.Capt + _countof(p.Capt) && n < 200; ++c)
        file[n++] = wcschr(L"\\/:*?\"<>|", *c) || *c < 0x20 ? L'_' : *c;
    wcscpy(file + n, n ? L".profile" : L"profile.profile");
    OPENFILENAMEW ofn = ProfileFileDialog(owner, file, IDS_EXPORT_TITLE, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
    ofn.lpstrDefExt = L"profile";
    if (!GetSaveFileNameW(&ofn))
        return;
    // The name and its folder apart: a whole path is one long word that the box cannot wrap.
    const std::wstring folder(file, ofn.nFileOffset > 1 ? ofn.nFileOffset - 1 : ofn.nFileOffset);
    if (ExportProfile(p, file))
        Ask(owner, Format(IDS_EXPORT_DONE, p.Capt, file + ofn.nFileOffset, folder.c_str()), IDS_EXPORT_TITLE,
            MB_OK | MB_ICONINFORMATION);
    else
        Ask(owner, Format(IDS_EXPORT_FAILED, file + ofn.nFileOffset), IDS_EXPORT_TITLE, MB_OK | MB_ICONERROR);
}

void ImportProfileDialog(HWND owner, CProfileList& list)
{
    WCHAR file[MAX_PATH] = L"";
    OPENFILENAMEW ofn = ProfileFileDialog(owner, file, IDS_IMPORT_TITLE, OFN_FILEMUSTEXIST);
    if (GetOpenFileNameW(&ofn))
        ImportProfile(owner, list, file);
}

bool ImportProfile(HWND owner, CProfileList& list, LPCWSTR path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes, kMaxFileBytes)) {
        Ask(owner, Format(IDS_IMPORT_UNREADABLE, path), IDS_IMPORT_TITLE, MB_OK | MB_ICONERROR);
        return false;
    }
    std::unique_ptr<ProfileFileContents> file(new (std::nothrow) ProfileFileContents);
    if (!file)
        return false;
    ProfileFileError error;
    if (!ReadProfileFile(bytes.data(), bytes.size(), *file, error)) {
        Ask(owner, Format(IDS_IMPORT_MALFORMED, path, error.line, ReasonText(error).c_str()), IDS_IMPORT_TITLE,
            MB_OK | MB_ICONERROR);
        return false;
    }

    int failed = 0;
    const std::wstring report = ExamplesReport(*file, failed);
    if (Ask(owner, report + L"\n\n" + LoadStr(IDS_IMPORT_KEEP), IDS_IMPORT_TITLE,
            MB_YESNO | (failed ? MB_ICONWARNING : MB_ICONQUESTION)) != IDYES)
        return false;

    // A profile of the same number: its definition updated, or a new one beside it.
    CProfile* same = nullptr;
    if (file->Profile.Numb[0])
        for (int r = 0; r < list.GetCount() && !same; ++r)
            if (CProfile* p = list.GetProfile(r))
                if (wcscmp(p->Numb, file->Profile.Numb) == 0)
                    same = p;
    bool update = false;
    if (same) {
        const int answer = Ask(owner, Format(IDS_IMPORT_UPDATE, same->Numb, same->Capt), IDS_IMPORT_TITLE,
                               MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        update = answer == IDYES;
    }
    // The file may name any file of the device to append to: only with the user's word.
    bool takeLog = false;
    if (file->Profile.Log[0])
        takeLog = Ask(owner, Format(IDS_IMPORT_LOG, file->Profile.Log), IDS_IMPORT_TITLE,
                      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;

    CProfile* target = same;
    if (!update) {
        const int row = list.AddProfile(-1);
        target = row >= 0 ? list.GetProfile(row) : nullptr;
        if (!target)
            return false;
    }
    TakeProfileFile(*file, *target, update, takeLog, g_bHiRes);
    if (!update) {
        // A profile's message folder is named by its caption: two must not share one.
        UniqueCaption(target->Capt, [&](const WCHAR* caption) {
            for (int r = 0; r < list.GetCount(); ++r) {
                const CProfile* p = list.GetProfile(r);
                if (p && p != target && wcscmp(p->Capt, caption) == 0)
                    return true;
            }
            return false;
        });
        target->IconImage.LoadFile(target->Icon[0] ? target->Icon : ICON_DEFAULT_PATH);
    }

    for (int k = 0; k < file->Requests.GetCount(); ++k) {
        bool known = false;
        for (int i = 0; i < g_Settings.Requests.GetCount() && !known; ++i)
            known = SameRequest(g_Settings.Requests[i], file->Requests[k]);
        if (!known)
            g_Settings.Requests.Append(file->Requests[k]);
    }
    SyncRequestRows(list.GetHwnd());
    InvalidateRect(list.GetHwnd(), nullptr, FALSE);
    return true;
}
