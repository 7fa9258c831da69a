// State that the platform's services share between processes: registry keys under
// HKCU\Software\HandheldPlatform and named locks around their read-modify-write.
#pragma once
#include <windows.h>

#include "ScopedHandles.h"

// Creates (or opens) HKCU\<path>; a volatile key vanishes with the session. Its parent
// "Software\HandheldPlatform" is made first, as an ordinary key.
UniqueHKey CreatePlatformKey(LPCWSTR path, bool isVolatile);

// A named mutex held for one scope, waited for at most `timeoutMs`; the work goes on
// without it if the wait fails, as one slow process must not stop another.
class NamedLock {
public:
    NamedLock(LPCWSTR name, DWORD timeoutMs);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

private:
    UniqueHandle m_mutex;
    bool m_held = false;
};
