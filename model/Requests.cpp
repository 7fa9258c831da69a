#include "RecordFields.h"
#include "Settings.h"

namespace {

void RequestKeyPath(WCHAR (&path)[MAX_PATH], int k)
{
    NumberedKeyPath(path, REQUEST_KEY_FORMAT, k);
}

}  // namespace

void CSettings::LoadRequests()
{
    // A value missing from Req<k> keeps the text of the request before.
    LoadRecordList(Requests, RequestKeyPath, CRequest{}, MissingValue::KeepPrevious);
}

void CSettings::SaveRequests()
{
    // Written first, then the keys past the list: never fewer requests than before.
    SaveRecordList(Requests, RequestKeyPath);
    DeleteNumberedKeys(REQUEST_KEY_FORMAT, Requests.GetCount());
}
