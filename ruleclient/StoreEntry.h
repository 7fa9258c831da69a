// Opens a store entry as the interface the caller works with.
#pragma once
#include <mapidefs.h>

#include <ScopedHandles.h>

// The entry with the identifier, as interface T (null when it cannot be opened or is
// not a T).
template <class T>
T* OpenEntryAs(IMsgStore* store, ULONG cb, LPENTRYID id, REFIID iid)
{
    ULONG type = 0;
    ComPtr<IUnknown> unknown;
    if (FAILED(store->OpenEntry(cb, id, nullptr, 0, &type, unknown.Receive())) || !unknown)
        return nullptr;
    T* object = nullptr;
    if (FAILED(unknown->QueryInterface(iid, reinterpret_cast<void**>(&object))))
        object = nullptr;
    return object;
}
