// The answer a sent request waits for: said missing once the set time passes without an
// SMS filed into a profile of the request's number.
#pragma once
#include <windows.h>

#include "Request.h"

class CAnswerWatch {
public:
    // A request just sent (at `now`, seconds of a clock that only goes forward); any
    // earlier one is no longer waited for.
    void Sent(int index, const CRequest& request, ULONGLONG now);
    // An SMS filed into a profile with this number: the answer, when it is the request's.
    void Filed(LPCWSTR profileNumber);
    // An SMS filed into a profile with this number would be the request's answer.
    bool AnsweredBy(LPCWSTR profileNumber) const;
    void Clear() { m_active = false; }
    // True once `minutes` (0: never) have passed since the request without its answer.
    bool Overdue(ULONGLONG now, int minutes) const;

    int Index() const { return m_index; }
    LPCWSTR Caption() const { return m_request.Capt; }
    const CRequest& Request() const { return m_request; }

private:
    bool m_active = false;
    int m_index = -1;
    CRequest m_request = {};
    ULONGLONG m_since = 0;
};
