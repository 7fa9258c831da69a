// MAPI's buffer chains: a buffer and everything allocated "more" onto it are freed
// together by one MAPIFreeBuffer of the first.
#include <mapix.h>
#include <mapiutil.h>

#include <cstdlib>

namespace {

// The header sits just before the memory the caller gets. Its size is a multiple of 16, so that
// memory starts a whole 16-byte step into the block.
struct alignas(16) BlockHeader {
    BlockHeader* next;  // the chain of "more" blocks hanging off a first block
    DWORD magic;
};

const DWORD kFirst = 0x4D415042;  // 'MAPB'
const DWORD kMore = 0x4D41504D;   // 'MAPM'

BlockHeader* HeaderOf(LPVOID p) { return static_cast<BlockHeader*>(p) - 1; }

}  // namespace

extern "C" SCODE WINAPI MAPIAllocateBuffer(ULONG cbSize, LPVOID* lppBuffer)
{
    if (!lppBuffer)
        return MAPI_E_INVALID_PARAMETER;
    *lppBuffer = nullptr;
    BlockHeader* h = static_cast<BlockHeader*>(calloc(1, sizeof(BlockHeader) + cbSize));
    if (!h)
        return MAPI_E_NOT_ENOUGH_MEMORY;
    h->magic = kFirst;
    *lppBuffer = h + 1;
    return S_OK;
}

extern "C" SCODE WINAPI MAPIAllocateMore(ULONG cbSize, LPVOID lpObject, LPVOID* lppBuffer)
{
    // A block from MAPIAllocateMore carries kMore and is refused as a parent: the chain hangs on a
    // first block.
    if (!lppBuffer || !lpObject || HeaderOf(lpObject)->magic != kFirst)
        return MAPI_E_INVALID_PARAMETER;
    *lppBuffer = nullptr;
    BlockHeader* h = static_cast<BlockHeader*>(calloc(1, sizeof(BlockHeader) + cbSize));
    if (!h)
        return MAPI_E_NOT_ENOUGH_MEMORY;
    h->magic = kMore;
    BlockHeader* first = HeaderOf(lpObject);
    // Put in right after the first block, so adding takes the same time however long the chain is.
    h->next = first->next;
    first->next = h;
    *lppBuffer = h + 1;
    return S_OK;
}

extern "C" ULONG WINAPI MAPIFreeBuffer(LPVOID lpBuffer)
{
    if (!lpBuffer)
        return S_OK;
    BlockHeader* first = HeaderOf(lpBuffer);
    if (first->magic != kFirst)
        return static_cast<ULONG>(MAPI_E_INVALID_PARAMETER);
    first->magic = 0;
    BlockHeader* h = first->next;
    while (h) {
        // Read before the free, which ends the life of h.
        BlockHeader* next = h->next;
        free(h);
        h = next;
    }
    free(first);
    return S_OK;
}

extern "C" void WINAPI FreeProws(LPSRowSet lpRows)
{
    if (!lpRows)
        return;
    // The rows' values are first blocks of their own, not part of the set's chain, so they go
    // before the set that points to them.
    for (ULONG i = 0; i < lpRows->cRows; ++i)
        MAPIFreeBuffer(lpRows->aRow[i].lpProps);
    MAPIFreeBuffer(lpRows);
}
