// The profile file reader on any bytes: a file is refused with its line and a reason, or
// read whole into records whose texts end within their buffers; what was read, written
// again, reads back to the same file.
#include "FuzzInput.h"
#include "ProfileFile.h"

#include <memory>

namespace {

template <size_t N>
bool Ends(const WCHAR (&text)[N])
{
    return wmemchr(text, 0, N) != nullptr;
}

bool WithinBuffers(const ProfileFileContents& file)
{
    const CProfile& p = file.Profile;
    bool ok = Ends(p.Capt) && Ends(p.Numb) && Ends(p.Fltr) && Ends(p.Zero) && Ends(p.Log) && Ends(p.LogTmpl);
    for (int k = 0; k < p.Templates.GetCount(); ++k)
        ok = ok && Ends(p.Templates[k].Capt) && Ends(p.Templates[k].Numb) && Ends(p.Templates[k].Text);
    for (int k = 0; k < p.DisplayItems.GetCount(); ++k)
        ok = ok && Ends(p.DisplayItems[k].Capt) && Ends(p.DisplayItems[k].FntN);
    for (int k = 0; k < p.Examples.GetCount(); ++k)
        ok = ok && Ends(p.Examples[k].Text);
    for (int k = 0; k < file.Requests.GetCount(); ++k)
        ok = ok && Ends(file.Requests[k].Capt) && Ends(file.Requests[k].Numb) && Ends(file.Requests[k].Text);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<ProfileFileContents> file(new ProfileFileContents);
    ProfileFileError error;
    if (!ReadProfileFile(reinterpret_cast<const char*>(data), size, *file, error)) {
        FUZZ_EXPECT(error.line >= 0 && !error.message.empty());
        FUZZ_EXPECT(error.reason >= 0 && error.reason < PFR_COUNT);
        FUZZ_EXPECT(file->Profile.Templates.GetCount() == 0 && file->Profile.Examples.GetCount() == 0);
        return 0;
    }
    FUZZ_EXPECT(WithinBuffers(*file));
    const std::string written = WriteProfileFile(file->Profile, file->HiRes, file->Requests);
    std::unique_ptr<ProfileFileContents> again(new ProfileFileContents);
    FUZZ_EXPECT(ReadProfileFile(written.data(), written.size(), *again, error));
    FUZZ_EXPECT(WriteProfileFile(again->Profile, again->HiRes, again->Requests) == written);
    return 0;
}
