/*
 * Checks that the owning wrappers for kernel handles, registry keys, COM pointers and GDI objects
 * release what they hold exactly when ownership ends. Each test keeps the raw handle or object
 * beside its wrapper, lets the wrapper move, reset or leave scope, and then asks the system or a
 * reference counter what became of it.
 */
#include <gtest/gtest.h>

#include "ScopedHandles.h"

#include <utility>

namespace {

// The query fails on a closed handle. Handle values can be reused, so call this before anything
// else opens a handle.
bool IsOpen(HANDLE h)
{
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != FALSE;
}

TEST(ScopedHandles, KernelHandlesCloseOnceAndMoveWithTheirOwner)
{
    HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        UniqueHandle a(raw);
        UniqueHandle b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.Get(), raw);
        UniqueHandle c;
        c = std::move(b);
        EXPECT_TRUE(IsOpen(raw)) << "a move closes nothing";
    }
    EXPECT_FALSE(IsOpen(raw)) << "closed when the last owner went";

    HANDLE kept = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        UniqueHandle d(kept);
        EXPECT_EQ(d.Release(), kept);
    }
    EXPECT_TRUE(IsOpen(kept)) << "given up, not closed";
    CloseHandle(kept);

    UniqueFile none;  // INVALID_HANDLE_VALUE is "no file", not a handle to close
    EXPECT_FALSE(none);
    UniqueHKey key;
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &opened), ERROR_SUCCESS);
    key.Reset(opened);
    EXPECT_TRUE(key);
    key.Reset();
    // A live key without this value would answer ERROR_FILE_NOT_FOUND, so a different error shows
    // that the handle itself no longer works.
    EXPECT_NE(RegQueryValueExW(opened, L"x", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND)
        << "the key is closed";
}

// Counts its references.
struct Counted : IUnknown {
    // Starts at 1 for the creator's reference. Release never deletes, because the object lives on
    // the stack and its count is read after reaching 0.
    LONG refs = 1;
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override
    {
        *ppv = this;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
};

TEST(ScopedHandles, ComPointersReleaseTheirOneReference)
{
    Counted object;  // one reference, handed to p
    {
        ComPtr<IUnknown> p(&object);
        ComPtr<IUnknown> q;
        EXPECT_EQ(p->QueryInterface(IID_IUnknown, q.ReceiveVoid()), S_OK);
        EXPECT_EQ(object.refs, 2);
        q = std::move(p);  // q lets go of its own reference and takes p's
        EXPECT_EQ(object.refs, 1);
        EXPECT_FALSE(p);
        // Construction adds no reference, so the AddRef on the next line supplies the one that r
        // will release.
        ComPtr<IUnknown> r(&object);
        object.AddRef();
        EXPECT_EQ(object.refs, 2);
        *r.Receive() = nullptr;  // a new out-parameter drops the reference held before
        EXPECT_EQ(object.refs, 1);
    }
    EXPECT_EQ(object.refs, 0);
}

TEST(ScopedHandles, GdiObjectsAreDeselectedBeforeTheyAreDeleted)
{
    UniqueMemDC dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    const HGDIOBJ stock = GetCurrentObject(dc.Get(), OBJ_BRUSH);
    HBRUSH raw = CreateSolidBrush(RGB(1, 2, 3));
    {
        UniqueBrush brush(raw);
        // Declared after brush and so destroyed before it: the old brush is selected back first,
        // and the colour brush is then free to be deleted.
        SelectedObject selected(dc.Get(), brush.Get());
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BRUSH), raw);
    }
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BRUSH), stock);
    EXPECT_EQ(GetObjectType(raw), 0u) << "deleted";
}

}  // namespace
