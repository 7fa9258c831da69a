/*
 * Remembers the latest sent request and tells when its answer is overdue; Sent starts the wait,
 * Filed or Clear ends it.
 */
#include "AnswerWatch.h"

#include <cwchar>

void CAnswerWatch::Sent(int index, const CRequest& request, ULONGLONG now)
{
    m_request = request;
    m_request.Capt[_countof(m_request.Capt) - 1] = 0;
    m_request.Numb[_countof(m_request.Numb) - 1] = 0;
    m_request.Text[_countof(m_request.Text) - 1] = 0;
    m_index = index;
    m_since = now;
    m_active = true;
}

void CAnswerWatch::Filed(LPCWSTR profileNumber)
{
    if (m_active && AnsweredBy(profileNumber))
        m_active = false;
}

bool CAnswerWatch::AnsweredBy(LPCWSTR profileNumber) const
{
    return profileNumber && wcsncmp(profileNumber, m_request.Numb, _countof(m_request.Numb)) == 0;
}

// Sent at 1000 with 5 minutes allowed, it is overdue from 1300. An earlier now is refused first,
// as the unsigned subtraction would wrap.
bool CAnswerWatch::Overdue(ULONGLONG now, int minutes) const
{
    return m_active && minutes > 0 && now >= m_since && now - m_since >= static_cast<ULONGLONG>(minutes) * 60;
}
