// Owners of the handles every layer uses, each closing its handle exactly once.
// Owners move but never copy; a function that only uses a handle takes the raw handle
// (HKEY, HANDLE, HFONT, T*), which is the borrowing form.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <mapix.h>
#include <mapiutil.h>
#include <utility>

// A handle of Traits::Type, closed by Traits::Close when it is not Traits::Invalid().
template <class Traits>
class UniqueHandleT {
public:
    using Type = typename Traits::Type;

    UniqueHandleT() = default;
    explicit UniqueHandleT(Type h) : m_h(h) {}
    ~UniqueHandleT() { Reset(); }
    UniqueHandleT(const UniqueHandleT&) = delete;
    UniqueHandleT& operator=(const UniqueHandleT&) = delete;
    UniqueHandleT(UniqueHandleT&& other) noexcept : m_h(other.Release()) {}
    UniqueHandleT& operator=(UniqueHandleT&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    Type Get() const { return m_h; }
    explicit operator bool() const { return m_h != Traits::Invalid(); }
    // Gives the handle up without closing it.
    Type Release() { return std::exchange(m_h, Traits::Invalid()); }
    void Reset(Type h = Traits::Invalid())
    {
        Type old = std::exchange(m_h, h);
        if (old != Traits::Invalid())
            Traits::Close(old);
    }

private:
    Type m_h = Traits::Invalid();
};

namespace handle_traits {
template <class T, BOOL(WINAPI* CloseFn)(T)>
struct NullInvalid {
    using Type = T;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { CloseFn(h); }
};
struct File {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) { CloseHandle(h); }
};
struct RegKey {
    using Type = HKEY;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { RegCloseKey(h); }
};
template <class T>
struct Gdi {
    using Type = T;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { DeleteObject(h); }
};
}  // namespace handle_traits

// Events, threads, processes, mappings: null means none.
using UniqueHandle = UniqueHandleT<handle_traits::NullInvalid<HANDLE, CloseHandle>>;
// CreateFileW's handles: INVALID_HANDLE_VALUE means none.
using UniqueFile = UniqueHandleT<handle_traits::File>;
using UniqueHKey = UniqueHandleT<handle_traits::RegKey>;
using UniqueMenu = UniqueHandleT<handle_traits::NullInvalid<HMENU, DestroyMenu>>;
// A DC made by CreateCompatibleDC.
using UniqueMemDC = UniqueHandleT<handle_traits::NullInvalid<HDC, DeleteDC>>;
// GDI objects, deleted with DeleteObject.
using UniqueFont = UniqueHandleT<handle_traits::Gdi<HFONT>>;
using UniqueBrush = UniqueHandleT<handle_traits::Gdi<HBRUSH>>;
using UniquePen = UniqueHandleT<handle_traits::Gdi<HPEN>>;
using UniqueBitmap = UniqueHandleT<handle_traits::Gdi<HBITMAP>>;

// A GDI object selected into a DC for one scope; the DC's previous object comes back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(SelectObject(dc, object)) {}
    ~SelectedObject()
    {
        if (m_old)
            SelectObject(m_dc, m_old);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// A COM interface pointer holding one reference.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already holds.
    explicit ComPtr(T* p) : m_p(p) {}
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : m_p(other.Detach()) {}
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other)
            Reset(other.Detach());
        return *this;
    }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // For the out-parameter of a call that returns a new reference; drops the old one.
    T** Receive()
    {
        Reset();
        return &m_p;
    }
    // The same, typed as QueryInterface-style calls want it.
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }
    T* Detach() { return std::exchange(m_p, nullptr); }
    void Reset(T* p = nullptr)
    {
        T* old = std::exchange(m_p, p);
        if (old)
            old->Release();
    }

private:
    T* m_p = nullptr;
};

// Balances its own CoInitializeEx; a thread already in another apartment keeps it
// (RPC_E_CHANGED_MODE) and nothing is undone.
class ComScope {
public:
    explicit ComScope(DWORD model = COINIT_APARTMENTTHREADED) : m_hr(CoInitializeEx(nullptr, model)) {}
    ~ComScope()
    {
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    HRESULT Result() const { return m_hr; }
    // Usable: initialised here, or already initialised in the other model.
    bool Usable() const { return SUCCEEDED(m_hr) || m_hr == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_hr;
};

// Memory that MAPI hands out: a block from MAPIAllocateBuffer (or a call that returns
// one), or the rows of IMAPITable::QueryRows; Free gives it back.
template <class T, class Free>
class MapiOwned {
public:
    MapiOwned() = default;
    ~MapiOwned() { Reset(); }
    MapiOwned(const MapiOwned&) = delete;
    MapiOwned& operator=(const MapiOwned&) = delete;

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // For the out-parameter of the call that hands it out; gives back what was held.
    T** Receive()
    {
        Reset();
        return &m_p;
    }
    void Reset()
    {
        if (m_p)
            Free()(std::exchange(m_p, nullptr));
    }

private:
    T* m_p = nullptr;
};

struct MapiBufferFree {
    void operator()(void* p) const { MAPIFreeBuffer(p); }
};
struct RowSetFree {
    void operator()(LPSRowSet rows) const { FreeProws(rows); }
};

template <class T>
using MapiBuffer = MapiOwned<T, MapiBufferFree>;
using RowSet = MapiOwned<SRowSet, RowSetFree>;
