// The handheld's MAPI over the store on disk: session, stores table, stores, folders,
// messages and their tables.
#include <mapix.h>
#include <mapiutil.h>

#include "StoreFiles.h"
#include "msgstore.h"

#include <algorithm>
#include <cstring>
#include <new>

using store::Kind;
using store::Prop;
using store::PropList;
using store::Ref;

namespace {

// Lets one of our objects find the implementation behind an interface pointer it is
// handed (a destination folder), without trusting foreign objects.
// {3B5E9D07-2C41-4F88-A1E6-90D7C2F4B815}
const IID IID_CStoreFolderImpl = { 0x3b5e9d07, 0x2c41, 0x4f88, { 0xa1, 0xe6, 0x90, 0xd7, 0xc2, 0xf4, 0xb8, 0x15 } };

#define NOT_SUPPORTED(name, params) \
    STDMETHODIMP name params override { return MAPI_E_NO_SUPPORT; }

// The part of IMAPIProp that messages, folders and stores answer alike. SaveChanges, GetProps and
// SetProps are left out because each class has its own. The member GetLastError hides the Win32
// function inside these classes, which is why their code calls ::GetLastError.
#define MAPIPROP_UNSUPPORTED                                                                                 \
    STDMETHODIMP GetLastError(HRESULT, ULONG, LPMAPIERROR* lpp) override                                   \
    {                                                                                                        \
        if (lpp)                                                                                             \
            *lpp = nullptr;                                                                                  \
        return S_OK;                                                                                         \
    }                                                                                                        \
    NOT_SUPPORTED(GetPropList, (ULONG, LPSPropTagArray*))                                                    \
    NOT_SUPPORTED(OpenProperty, (ULONG, LPCIID, ULONG, ULONG, LPUNKNOWN*))                                   \
    NOT_SUPPORTED(DeleteProps, (LPSPropTagArray, LPSPropProblemArray*))                                      \
    NOT_SUPPORTED(CopyTo, (ULONG, LPCIID, LPSPropTagArray, ULONG, LPMAPIPROGRESS, LPCIID, LPVOID, ULONG,     \
                           LPSPropProblemArray*))                                                            \
    NOT_SUPPORTED(CopyProps, (LPSPropTagArray, ULONG, LPMAPIPROGRESS, LPCIID, LPVOID, ULONG,                 \
                              LPSPropProblemArray*))                                                         \
    NOT_SUPPORTED(GetNamesFromIDs, (LPSPropTagArray*, LPGUID, ULONG, ULONG*, LPMAPINAMEID**))                \
    NOT_SUPPORTED(GetIDsFromNames, (ULONG, LPMAPINAMEID*, ULONG, LPSPropTagArray*))

// Reference counting and QueryInterface over a list of interface identifiers.
template <class Iface>
class CObject : public Iface {
public:
    virtual ~CObject() = default;
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The decremented value is kept in a local: another thread may change m_cRef at once, and
        // after delete this no member may be read, while n can still be returned.
        LONG n = InterlockedDecrement(&m_cRef);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_INVALIDARG;
        *ppv = nullptr;
        // There are two kinds of answer. For the public identifiers the caller gets the interface
        // pointer, which also serves for the interfaces Iface derives from; for a private one,
        // Self gives a pointer to the class itself. Either way the caller gets a reference to
        // release.
        if (riid == IID_IUnknown || Implements(riid)) {
            *ppv = static_cast<Iface*>(this);
            AddRef();
            return S_OK;
        }
        if (void* self = Self(riid)) {
            *ppv = self;
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }

protected:
    virtual bool Implements(REFIID riid) const = 0;
    // A class that answers a private identifier here returns its own type as a void pointer, so
    // the asker must receive it as exactly that type. CFolder does so for IID_CStoreFolderImpl.
    virtual void* Self(REFIID) { return nullptr; }

private:
    // Starts at 1, the reference of whoever called new. The methods that make objects therefore
    // hand the pointer out without an AddRef.
    LONG m_cRef = 1;
};

// Answers a GetProps call from the object's own property list.
HRESULT AnswerProps(const PropList& props, LPSPropTagArray tags, ULONG ulFlags, ULONG* pcValues,
                    LPSPropValue* ppValues)
{
    if (!pcValues || !ppValues)
        return MAPI_E_INVALID_PARAMETER;
    *pcValues = 0;
    *ppValues = nullptr;
    std::vector<ULONG> wanted;
    // With tags the answer keeps the caller's order and count, so value i belongs to tag i even
    // when it is an error. Without tags every property of the list is given, its text as
    // PT_STRING8 unless MAPI_UNICODE is set.
    if (tags) {
        wanted.assign(tags->aulPropTag, tags->aulPropTag + tags->cValues);
    } else {
        for (const Prop& p : props)
            wanted.push_back((ulFlags & MAPI_UNICODE) || PROP_TYPE(p.tag) != PT_UNICODE
                                 ? p.tag
                                 : CHANGE_PROP_TYPE(p.tag, PT_STRING8));
    }
    LPVOID mem = nullptr;
    if (FAILED(MAPIAllocateBuffer(static_cast<ULONG>(sizeof(SPropValue) * (wanted.size() + 1)), &mem)))
        return MAPI_E_NOT_ENOUGH_MEMORY;
    LPSPropValue values = static_cast<LPSPropValue>(mem);
    bool errors = false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        ULONG tag = wanted[i];
        // A caller may name a property and leave its type open. Text is then asked for as 8-bit
        // unless MAPI_UNICODE is set: 0x30010000 becomes 0x3001001E when the stored property is
        // Unicode. In the other cases the tag stays open.
        if (PROP_TYPE(tag) == PT_UNSPECIFIED) {
            const Prop* p = store::FindProp(props, tag);
            if (p && PROP_TYPE(p->tag) == PT_UNICODE && !(ulFlags & MAPI_UNICODE))
                tag = CHANGE_PROP_TYPE(tag, PT_STRING8);
        }
        store::ValueFromProp(tag, store::FindProp(props, tag), values[i], mem);
        // A property that cannot be given is marked in its own value and the others still come
        // back. MAPI_W_ERRORS_RETURNED is a success code, so FAILED is false for it and QueryRows
        // keeps such a row.
        errors |= PROP_TYPE(values[i].ulPropTag) == PT_ERROR;
    }
    *pcValues = static_cast<ULONG>(wanted.size());
    *ppValues = values;
    return errors ? MAPI_W_ERRORS_RETURNED : S_OK;
}

// The type is set to PT_UNICODE whatever text type the given tag has, since the text is wide and
// AnswerProps tests for that type when it picks the form to return.
Prop TextProp(ULONG tag, const std::wstring& text)
{
    Prop p;
    p.tag = CHANGE_PROP_TYPE(tag, PT_UNICODE);
    p.text = text;
    return p;
}

Prop LongProp(ULONG tag, LONG v)
{
    Prop p;
    p.tag = tag;
    p.number = static_cast<DWORD>(v);
    return p;
}

// MakeEntryId gives a MAPI buffer; its bytes are copied into the property and the buffer is freed
// here. If it fails, the property still comes back, with the tag but no identifier.
Prop EntryIdProp(const Ref& ref)
{
    Prop p;
    p.tag = PR_ENTRYID;
    ULONG cb = 0;
    LPENTRYID eid = nullptr;
    if (SUCCEEDED(store::MakeEntryId(ref, &cb, &eid))) {
        const BYTE* b = reinterpret_cast<const BYTE*>(eid);
        p.bytes.assign(b, b + cb);
        MAPIFreeBuffer(eid);
    }
    return p;
}

// ---------------------------------------------------------------------------- tables

class CTable : public CObject<IMAPITable> {
public:
    // Rows are property lists made on demand: a contents table reads a message only when
    // a column needs more than its name tells.
    typedef HRESULT (*RowFn)(const CTable& table, size_t row, PropList& props, bool needBody);

    STDMETHODIMP GetLastError(HRESULT, ULONG, LPMAPIERROR* lpp) override
    {
        if (lpp)
            *lpp = nullptr;
        return S_OK;
    }
    NOT_SUPPORTED(Advise, (ULONG, LPMAPIADVISESINK, ULONG*))
    NOT_SUPPORTED(Unadvise, (ULONG))
    STDMETHODIMP GetStatus(ULONG* status, ULONG* type) override
    {
        if (status)
            *status = TBLSTAT_COMPLETE;
        if (type)
            *type = TBLTYPE_SNAPSHOT;
        return S_OK;
    }
    STDMETHODIMP SetColumns(LPSPropTagArray tags, ULONG) override
    {
        if (!tags)
            return MAPI_E_INVALID_PARAMETER;
        m_columns.assign(tags->aulPropTag, tags->aulPropTag + tags->cValues);
        return S_OK;
    }
    STDMETHODIMP QueryColumns(ULONG, LPSPropTagArray* out) override
    {
        if (!out)
            return MAPI_E_INVALID_PARAMETER;
        LPVOID mem = nullptr;
        if (FAILED(MAPIAllocateBuffer(CbNewSPropTagArray(m_columns.size()), &mem)))
            return MAPI_E_NOT_ENOUGH_MEMORY;
        LPSPropTagArray a = static_cast<LPSPropTagArray>(mem);
        a->cValues = static_cast<ULONG>(m_columns.size());
        std::copy(m_columns.begin(), m_columns.end(), a->aulPropTag);
        *out = a;
        return S_OK;
    }
    STDMETHODIMP GetRowCount(ULONG, ULONG* count) override
    {
        if (!count)
            return MAPI_E_INVALID_PARAMETER;
        *count = static_cast<ULONG>(m_keys.size());
        return S_OK;
    }
    STDMETHODIMP SeekRow(BOOKMARK origin, LONG count, LONG* sought) override
    {
        LONG base;
        if (origin == BOOKMARK_BEGINNING)
            base = 0;
        else if (origin == BOOKMARK_CURRENT)
            base = static_cast<LONG>(m_cursor);
        else if (origin == BOOKMARK_END)
            base = static_cast<LONG>(m_keys.size());
        else
            return MAPI_E_INVALID_BOOKMARK;
        // The sum is made in 64 bits so that a large count cannot overflow, then held between 0
        // and the row count. With 10 rows, the cursor at 8 and a count of 5, the target is 10 and
        // sought is 2; from 3 with -5 the target is 0 and sought is -3.
        LONGLONG target = std::max<LONGLONG>(0, std::min<LONGLONG>(static_cast<LONGLONG>(m_keys.size()),
                                                                   static_cast<LONGLONG>(base) + count));
        if (sought)
            *sought = static_cast<LONG>(target - base);
        m_cursor = static_cast<size_t>(target);
        return S_OK;
    }
    NOT_SUPPORTED(SeekRowApprox, (ULONG, ULONG))
    STDMETHODIMP QueryPosition(ULONG* row, ULONG* num, ULONG* den) override
    {
        if (!row || !num || !den)
            return MAPI_E_INVALID_PARAMETER;
        *row = static_cast<ULONG>(m_cursor);
        *num = static_cast<ULONG>(m_cursor);
        *den = static_cast<ULONG>(m_keys.size());
        return S_OK;
    }
    NOT_SUPPORTED(FindRow, (LPSRestriction, BOOKMARK, ULONG))
    NOT_SUPPORTED(Restrict, (LPSRestriction, ULONG))
    NOT_SUPPORTED(CreateBookmark, (BOOKMARK*))
    NOT_SUPPORTED(FreeBookmark, (BOOKMARK))
    STDMETHODIMP SortTable(LPSSortOrderSet criteria, ULONG) override
    {
        if (!criteria)
            return MAPI_E_INVALID_PARAMETER;
        if (criteria->cCategories)
            return MAPI_E_TOO_COMPLEX;
        bool descending = false;
        if (criteria->cSorts > 1)
            return MAPI_E_TOO_COMPLEX;
        // A table has one order, that of its keys, so the sort must name the table's own
        // m_sortTag. The property id is compared without the type, and an empty list of sorts
        // means ascending. Folder and store tables keep PR_NULL, so a sort by a real column is
        // refused there.
        if (criteria->cSorts == 1) {
            if (PROP_ID(criteria->aSort[0].ulPropTag) != PROP_ID(m_sortTag))
                return MAPI_E_TOO_COMPLEX;
            descending = criteria->aSort[0].ulOrder == TABLE_SORT_DESCEND;
        }
        // The keys are listed anew, which also lets in messages that arrived since. The new
        // listing is ascending again; without it a second descending sort would reverse the
        // reversed keys back.
        Refresh();
        // Keys sort by name, which is the delivery time and then the arrival number: the
        // order is total, and descending is exactly its reverse.
        if (descending)
            std::reverse(m_keys.begin(), m_keys.end());
        // The old position means nothing in the new list, and could lie past its end if messages
        // are gone.
        m_cursor = 0;
        return S_OK;
    }
    NOT_SUPPORTED(QuerySortOrder, (LPSSortOrderSet*))
    STDMETHODIMP QueryRows(LONG count, ULONG, LPSRowSet* out) override
    {
        if (!out || count < 0)
            return MAPI_E_INVALID_PARAMETER;
        *out = nullptr;
        // The cursor does not pass the row count, as SeekRow clamps it and SortTable resets it, so
        // the subtraction cannot wrap. With 7 rows, the cursor at 5 and a count of 10, n is 2; at
        // the end of the table it is 0 and an empty row set is returned.
        size_t n = std::min(static_cast<size_t>(count), m_keys.size() - m_cursor);
        LPVOID mem = nullptr;
        if (FAILED(MAPIAllocateBuffer(CbNewSRowSet(n), &mem)))
            return MAPI_E_NOT_ENOUGH_MEMORY;
        LPSRowSet rows = static_cast<LPSRowSet>(mem);
        // Raised after a row is complete, so that FreeProws frees filled rows and no others.
        rows->cRows = 0;
        bool needBody = false;
        // These three columns do not call for the message file. A single other column makes all
        // the rows of this call read theirs.
        for (ULONG tag : m_columns)
            needBody |= PROP_ID(tag) != PROP_ID(PR_ENTRYID) && PROP_ID(tag) != PROP_ID(PR_MESSAGE_DELIVERY_TIME)
                        && PROP_ID(tag) != PROP_ID(PR_DISPLAY_NAME);
        for (size_t i = 0; i < n; ++i) {
            PropList props;
            HRESULT hr = m_row(*this, m_cursor, props, needBody);
            // The row is passed whether or not it could be read: a message that vanished
            // since the table was taken fails its fetch, the next fetch goes on after it.
            ++m_cursor;
            LPSPropValue values = nullptr;
            ULONG cValues = 0;
            if (SUCCEEDED(hr)) {
                SPropTagArray* cols = nullptr;
                // The tag array has a variable length, so it is built in a byte buffer of computed
                // size. It is passed even when it holds no tags: a null pointer would make
                // AnswerProps give all the properties.
                std::vector<BYTE> buf(CbNewSPropTagArray(m_columns.size()));
                cols = reinterpret_cast<SPropTagArray*>(buf.data());
                cols->cValues = static_cast<ULONG>(m_columns.size());
                std::copy(m_columns.begin(), m_columns.end(), cols->aulPropTag);
                hr = AnswerProps(props, cols, MAPI_UNICODE, &cValues, &values);
            }
            if (FAILED(hr)) {
                // The first row's failure is the result of the call, with the cursor already past
                // that row. A later failure is held back so that the rows already made are not
                // lost. If row 6 fails after 4 and 5, the call returns two rows and sets the
                // cursor to 6; if row 6 fails again, the next call returns its error and leaves
                // the cursor at 7.
                if (rows->cRows == 0) {
                    FreeProws(rows);
                    return hr;
                }
                --m_cursor;  // handed back by the next call
                break;
            }
            rows->aRow[rows->cRows].cValues = cValues;
            rows->aRow[rows->cRows].lpProps = values;
            ++rows->cRows;
        }
        *out = rows;
        return S_OK;
    }
    NOT_SUPPORTED(Abort, ())
    NOT_SUPPORTED(ExpandRow, (ULONG, LPBYTE, ULONG, ULONG, LPSRowSet*, ULONG*))
    NOT_SUPPORTED(CollapseRow, (ULONG, LPBYTE, ULONG, ULONG*))
    STDMETHODIMP WaitForCompletion(ULONG, ULONG, ULONG* status) override
    {
        if (status)
            *status = TBLSTAT_COMPLETE;
        return S_OK;
    }
    NOT_SUPPORTED(GetCollapseState, (ULONG, ULONG, LPBYTE, ULONG*, LPBYTE*))
    NOT_SUPPORTED(SetCollapseState, (ULONG, ULONG, LPBYTE, BOOKMARK*))

    // The table's rows: keys, their source and the row maker.
    std::vector<std::wstring> m_keys;
    Ref m_folder;
    RowFn m_row = nullptr;
    ULONG m_sortTag = PR_NULL;
    // Null for a table that keeps its first list, as the stores table does; Refresh then does
    // nothing.
    HRESULT (*m_refresh)(CTable& table) = nullptr;

    void Refresh()
    {
        if (m_refresh)
            m_refresh(*this);
    }

protected:
    bool Implements(REFIID riid) const override { return riid == IID_IMAPITable; }

private:
    // Empty until SetColumns is called; rows fetched before that carry no values.
    std::vector<ULONG> m_columns;
    // Index of the next row to fetch, from 0 to the row count inclusive.
    size_t m_cursor = 0;
};

HRESULT StoreRow(const CTable& table, size_t row, PropList& props, bool)
{
    // The key is a store's directory, looked up among the stores known now. One that is no longer
    // listed makes the row fail with MAPI_E_NOT_FOUND.
    for (const store::StoreInfo& info : store::Stores()) {
        if (table.m_keys[row] != info.dir)
            continue;
        Ref ref;
        ref.kind = Kind::Store;
        ref.store = info.dir;
        props.push_back(TextProp(PR_DISPLAY_NAME_W, store::StoreDisplayName(info)));
        props.push_back(EntryIdProp(ref));
        return S_OK;
    }
    return MAPI_E_NOT_FOUND;
}

HRESULT MessageRow(const CTable& table, size_t row, PropList& props, bool needBody)
{
    Ref ref = table.m_folder;
    ref.kind = Kind::Message;
    ref.message = table.m_keys[row];
    if (needBody) {
        HRESULT hr = store::ReadMessageFile(ref, props);
        if (FAILED(hr))
            return hr;
    }
    ULONGLONG time = 0;
    store::ParseMessageName(ref.message, &time, nullptr);
    Prop t;
    t.tag = PR_MESSAGE_DELIVERY_TIME;
    t.number = time;
    // The time in the file name wins over one read from the file, because the keys are sorted by
    // name and the column must agree with that order. The old property is removed first so that
    // the list does not hold two with one id.
    props.erase(std::remove_if(props.begin(), props.end(),
                               [](const Prop& p) { return PROP_ID(p.tag) == PROP_ID(PR_MESSAGE_DELIVERY_TIME); }),
                props.end());
    props.push_back(t);
    props.push_back(EntryIdProp(ref));
    return S_OK;
}

HRESULT RefreshMessages(CTable& table) { return store::ListMessages(table.m_folder, table.m_keys); }

HRESULT FolderRow(const CTable& table, size_t row, PropList& props, bool)
{
    Ref ref = table.m_folder;
    ref.folders.push_back(table.m_keys[row]);
    props.push_back(TextProp(PR_DISPLAY_NAME_W, store::FolderName(table.m_keys[row])));
    props.push_back(EntryIdProp(ref));
    return S_OK;
}

HRESULT RefreshFolders(CTable& table)
{
    table.m_keys.clear();
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((table.m_folder.FullPath() + L"\\F*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return S_OK;
    do {
        std::wstring dir;
        // The directory name is turned into a folder name and back. If the result differs, it is
        // not a name the store would give a folder, and the directory is passed over.
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && store::FolderDirName(store::FolderName(fd.cFileName).c_str(), dir)
            && dir == fd.cFileName)
            table.m_keys.push_back(fd.cFileName);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    std::sort(table.m_keys.begin(), table.m_keys.end());
    return S_OK;
}

// -------------------------------------------------------------------------- messages

class CMessage : public CObject<IMessage> {
public:
    // An existing message (props read from its file) or a new one for a folder.
    CMessage(const Ref& ref, PropList props, bool saved) : m_ref(ref), m_props(std::move(props)), m_saved(saved) {}

    MAPIPROP_UNSUPPORTED
    STDMETHODIMP SaveChanges(ULONG) override
    {
        if (m_saved)
            return S_OK;  // stored messages do not change
        std::wstring name;
        Ref folder = m_ref.Parent();
        HRESULT hr = store::WriteMessage(folder, m_props, name);
        if (FAILED(hr))
            return hr;
        // The name comes from WriteMessage and is taken over after success. After a failed save
        // the message stays unsaved with its properties, so SaveChanges can be called again.
        m_ref.message = name;
        m_saved = true;
        ULONGLONG time = 0;
        store::ParseMessageName(name, &time, nullptr);
        // A time the caller set is kept. Otherwise the one in the file name is added, so GetProps
        // can give a delivery time without the file being read again.
        if (!store::FindProp(m_props, PR_MESSAGE_DELIVERY_TIME)) {
            Prop t;
            t.tag = PR_MESSAGE_DELIVERY_TIME;
            t.number = time;
            m_props.push_back(t);
        }
        return S_OK;
    }
    STDMETHODIMP GetProps(LPSPropTagArray tags, ULONG flags, ULONG* pc, LPSPropValue* pv) override
    {
        // A copy, so that the identifier is added for this answer alone. An unsaved message has no
        // name to build one from and gives none.
        PropList all = m_props;
        if (m_saved)
            all.push_back(EntryIdProp(m_ref));
        return AnswerProps(all, tags, flags, pc, pv);
    }
    STDMETHODIMP SetProps(ULONG cValues, LPSPropValue values, LPSPropProblemArray* problems) override
    {
        if (problems)
            *problems = nullptr;
        if (m_saved)
            return MAPI_E_NO_ACCESS;
        if (!values && cValues)
            return MAPI_E_INVALID_PARAMETER;
        for (ULONG i = 0; i < cValues; ++i) {
            Prop p;
            // The identifier comes from the message's place in the store, so it cannot be set.
            // Properties are taken one at a time: when the third is refused, the first two stay
            // set.
            if (PROP_ID(values[i].ulPropTag) == PROP_ID(PR_ENTRYID) || !store::PropFromValue(values[i], p))
                return MAPI_E_INVALID_PARAMETER;
            // Compared by id without the type, so setting a property again replaces it even when
            // the type differs.
            m_props.erase(std::remove_if(m_props.begin(), m_props.end(),
                                         [&](const Prop& q) { return PROP_ID(q.tag) == PROP_ID(p.tag); }),
                          m_props.end());
            m_props.push_back(p);
        }
        return S_OK;
    }
    NOT_SUPPORTED(GetAttachmentTable, (ULONG, LPMAPITABLE*))
    NOT_SUPPORTED(OpenAttach, (ULONG, LPCIID, ULONG, LPATTACH*))
    NOT_SUPPORTED(CreateAttach, (LPCIID, ULONG, ULONG*, LPATTACH*))
    NOT_SUPPORTED(DeleteAttach, (ULONG, ULONG, LPMAPIPROGRESS, ULONG))
    NOT_SUPPORTED(GetRecipientTable, (ULONG, LPMAPITABLE*))
    NOT_SUPPORTED(ModifyRecipients, (ULONG, LPADRLIST))
    NOT_SUPPORTED(SubmitMessage, (ULONG))
    STDMETHODIMP SetReadFlag(ULONG) override { return S_OK; }

protected:
    bool Implements(REFIID riid) const override { return riid == IID_IMessage || riid == IID_IMAPIProp; }

private:
    Ref m_ref;
    PropList m_props;
    bool m_saved;
};

// ----------------------------------------------------------------- folders and stores

HRESULT OpenRef(const Ref& ref, LPCIID iface, ULONG* objType, LPUNKNOWN* unk);

// A folder object holds just its path and no open handle, so its tables and counts are read from
// the disk anew, and another process may remove the directory between two calls. The root folder
// is the one whose path has no folder names.
class CFolder : public CObject<IMAPIFolder> {
public:
    explicit CFolder(const Ref& ref) : m_ref(ref) {}
    const Ref& GetRef() const { return m_ref; }

    MAPIPROP_UNSUPPORTED
    STDMETHODIMP SaveChanges(ULONG) override { return S_OK; }
    STDMETHODIMP GetProps(LPSPropTagArray tags, ULONG flags, ULONG* pc, LPSPropValue* pv) override
    {
        PropList props;
        props.push_back(TextProp(PR_DISPLAY_NAME_W, m_ref.folders.empty() ? std::wstring()
                                                                          : store::FolderName(m_ref.folders.back())));
        props.push_back(EntryIdProp(m_ref));
        std::vector<std::wstring> names;
        store::ListMessages(m_ref, names);
        props.push_back(LongProp(PR_CONTENT_COUNT, static_cast<LONG>(names.size())));
        props.push_back(LongProp(PR_FOLDER_TYPE, m_ref.folders.empty() ? FOLDER_ROOT : FOLDER_GENERIC));
        return AnswerProps(props, tags, flags, pc, pv);
    }
    NOT_SUPPORTED(SetProps, (ULONG, LPSPropValue, LPSPropProblemArray*))

    STDMETHODIMP GetContentsTable(ULONG, LPMAPITABLE* out) override
    {
        return MakeTable(out, MessageRow, RefreshMessages, PR_MESSAGE_DELIVERY_TIME);
    }
    STDMETHODIMP GetHierarchyTable(ULONG, LPMAPITABLE* out) override
    {
        return MakeTable(out, FolderRow, RefreshFolders, PR_NULL);
    }
    STDMETHODIMP OpenEntry(ULONG cb, LPENTRYID eid, LPCIID iface, ULONG, ULONG* objType, LPUNKNOWN* unk) override
    {
        if (!cb || !eid) {
            // No identifier opens this folder itself.
            if (!objType || !unk)
                return MAPI_E_INVALID_PARAMETER;
            *objType = MAPI_FOLDER;
            *unk = static_cast<IMAPIFolder*>(this);
            AddRef();
            return S_OK;
        }
        Ref ref;
        // The identifier must belong to the same store, but not to this folder: a message or
        // folder elsewhere in the store opens too.
        if (!store::ParseEntryId(cb, eid, ref) || ref.store != m_ref.store)
            return MAPI_E_INVALID_ENTRYID;
        return OpenRef(ref, iface, objType, unk);
    }
    NOT_SUPPORTED(SetSearchCriteria, (LPSRestriction, LPENTRYLIST, ULONG))
    NOT_SUPPORTED(GetSearchCriteria, (ULONG, LPSRestriction*, LPENTRYLIST*, ULONG*))

    STDMETHODIMP CreateMessage(LPCIID, ULONG, LPMESSAGE* out) override
    {
        if (!out)
            return MAPI_E_INVALID_PARAMETER;
        *out = nullptr;
        // Nothing reaches the disk here. The message carries its folder's path with an empty name
        // until SaveChanges writes it.
        Ref ref = m_ref;
        ref.kind = Kind::Message;
        CMessage* m = new (std::nothrow) CMessage(ref, PropList(), false);
        if (!m)
            return MAPI_E_NOT_ENOUGH_MEMORY;
        *out = m;
        return S_OK;
    }
    STDMETHODIMP CopyMessages(LPENTRYLIST list, LPCIID, LPVOID dest, ULONG, LPMAPIPROGRESS, ULONG flags) override
    {
        if (!list || !dest || (list->cValues && !list->lpbin))
            return MAPI_E_INVALID_PARAMETER;
        CFolder* target = nullptr;
        // The private identifier is answered by our folders and refused by a foreign object, so
        // the pointer received is a CFolder. It comes with a reference, held until the loop is
        // done because GetRef points into the object.
        if (FAILED(static_cast<IUnknown*>(dest)->QueryInterface(IID_CStoreFolderImpl, reinterpret_cast<void**>(&target))))
            return MAPI_E_INVALID_PARAMETER;
        ULONG done = 0;
        HRESULT first = S_OK;
        for (ULONG i = 0; i < list->cValues; ++i) {
            HRESULT hr = CopyOne(list->lpbin[i], target->GetRef(), (flags & MESSAGE_MOVE) != 0);
            if (SUCCEEDED(hr))
                ++done;
            else if (first == S_OK)
                first = hr;
        }
        target->Release();
        return Outcome(done, list->cValues, first);
    }
    STDMETHODIMP DeleteMessages(LPENTRYLIST list, ULONG, LPMAPIPROGRESS, ULONG) override
    {
        if (!list || (list->cValues && !list->lpbin))
            return MAPI_E_INVALID_PARAMETER;
        ULONG done = 0;
        HRESULT first = S_OK;
        for (ULONG i = 0; i < list->cValues; ++i) {
            Ref msg;
            HRESULT hr = S_OK;
            if (!OwnMessage(list->lpbin[i], msg))
                hr = MAPI_E_INVALID_ENTRYID;
            else if (!DeleteFileW(msg.FullPath().c_str()))
                hr = MAPI_E_NOT_FOUND;  // gone already: another party moved or deleted it
            if (SUCCEEDED(hr))
                ++done;
            else if (first == S_OK)
                first = hr;
        }
        return Outcome(done, list->cValues, first);
    }
    STDMETHODIMP CreateFolder(ULONG type, LPTSTR name, LPTSTR, LPCIID, ULONG flags, LPMAPIFOLDER* out) override
    {
        if (!out || !name)
            return MAPI_E_INVALID_PARAMETER;
        *out = nullptr;
        if (type != FOLDER_ROOT && type != FOLDER_GENERIC)
            return MAPI_E_INVALID_PARAMETER;
        std::wstring wide;
        if (flags & MAPI_UNICODE) {
            wide = reinterpret_cast<LPCWSTR>(name);
        } else {
            const char* a = reinterpret_cast<const char*>(name);
            // A length of -1 makes the count include the final null: "Inbox" gives 6, and the last
            // resize cuts it to 5.
            int n = MultiByteToWideChar(CP_ACP, 0, a, -1, nullptr, 0);
            if (n <= 0)
                return MAPI_E_INVALID_PARAMETER;
            wide.resize(n);
            MultiByteToWideChar(CP_ACP, 0, a, -1, &wide[0], n);
            wide.resize(n - 1);
        }
        std::wstring dir;
        if (!store::FolderDirName(wide.c_str(), dir) || m_ref.folders.size() >= store::kMaxFolderDepth)
            return MAPI_E_INVALID_PARAMETER;
        Ref ref = m_ref;
        ref.kind = Kind::Folder;
        ref.folders.push_back(dir);
        // Creating the directory is the one step that decides, across processes, whether
        // the folder is new.
        if (!CreateDirectoryW(ref.FullPath().c_str(), nullptr)) {
            // Read at once, before FolderExists makes calls of its own that could change it.
            DWORD err = ::GetLastError();
            // A name taken by something that is not a folder is an error, as is a missing parent,
            // which gets MAPI_E_NOT_FOUND. A folder that exists already is opened by the code
            // below when OPEN_IF_EXISTS is set.
            if (err != ERROR_ALREADY_EXISTS || !store::FolderExists(ref))
                return store::FolderExists(m_ref) ? MAPI_E_CALL_FAILED : MAPI_E_NOT_FOUND;
            if (!(flags & OPEN_IF_EXISTS))
                return MAPI_E_COLLISION;
        }
        CFolder* f = new (std::nothrow) CFolder(ref);
        if (!f)
            return MAPI_E_NOT_ENOUGH_MEMORY;
        *out = f;
        return S_OK;
    }
    NOT_SUPPORTED(CopyFolder, (ULONG, LPENTRYID, LPCIID, LPVOID, LPTSTR, ULONG, LPMAPIPROGRESS, ULONG))
    STDMETHODIMP DeleteFolder(ULONG cb, LPENTRYID eid, ULONG, LPMAPIPROGRESS, ULONG flags) override
    {
        Ref ref;
        // The folder must be a direct child: one name more than this one, and the same path
        // without it. The kind and the depth are tested before Parent is asked for.
        if (!store::ParseEntryId(cb, eid, ref) || ref.kind != Kind::Folder || ref.store != m_ref.store
            || ref.folders.size() != m_ref.folders.size() + 1 || ref.Parent().Relative() != m_ref.Relative())
            return MAPI_E_INVALID_ENTRYID;
        if (!store::FolderExists(ref))
            return MAPI_E_NOT_FOUND;
        return RemoveTree(ref, flags) ? S_OK : MAPI_E_HAS_MESSAGES;
    }
    NOT_SUPPORTED(SetReadFlags, (LPENTRYLIST, ULONG, LPMAPIPROGRESS, ULONG))
    NOT_SUPPORTED(GetMessageStatus, (ULONG, LPENTRYID, ULONG, ULONG*))
    NOT_SUPPORTED(SetMessageStatus, (ULONG, LPENTRYID, ULONG, ULONG, ULONG*))
    NOT_SUPPORTED(SaveContentsSort, (LPSSortOrderSet, ULONG))
    NOT_SUPPORTED(EmptyFolder, (ULONG, LPMAPIPROGRESS, ULONG))

protected:
    bool Implements(REFIID riid) const override
    {
        return riid == IID_IMAPIFolder || riid == IID_IMAPIContainer || riid == IID_IMAPIProp;
    }
    void* Self(REFIID riid) override { return riid == IID_CStoreFolderImpl ? this : nullptr; }

private:
    HRESULT MakeTable(LPMAPITABLE* out, CTable::RowFn row, HRESULT (*refresh)(CTable&), ULONG sortTag)
    {
        if (!out)
            return MAPI_E_INVALID_PARAMETER;
        *out = nullptr;
        // Tested here because RefreshFolders answers a missing directory with an empty list, which
        // would look like a folder without subfolders.
        if (!store::FolderExists(m_ref))
            return MAPI_E_NOT_FOUND;
        CTable* t = new (std::nothrow) CTable();
        if (!t)
            return MAPI_E_NOT_ENOUGH_MEMORY;
        // Set before Refresh, which runs the listing on m_folder. The keys are thus taken at once,
        // while the rows are made later, by QueryRows. The Ref is a copy, so the table may outlive
        // this folder object.
        t->m_folder = m_ref;
        t->m_row = row;
        t->m_refresh = refresh;
        t->m_sortTag = sortTag;
        t->Refresh();
        *out = t;
        return S_OK;
    }

    // A message of this very folder, named by a caller's identifier.
    bool OwnMessage(const SBinary& bin, Ref& msg) const
    {
        // The parent's path must equal this folder's, so a message in a subfolder is refused as
        // much as one from elsewhere. Copying, moving and deleting all pass through this test.
        return store::ParseEntryId(bin.cb, reinterpret_cast<const ENTRYID*>(bin.lpb), msg)
               && msg.kind == Kind::Message && msg.Parent().Relative() == m_ref.Relative();
    }

    HRESULT CopyOne(const SBinary& bin, const Ref& dest, bool move)
    {
        Ref msg;
        if (!OwnMessage(bin, msg))
            return MAPI_E_INVALID_ENTRYID;
        if (!store::FolderExists(dest))
            return MAPI_E_NOT_FOUND;
        if (move) {
            Ref to = dest;
            to.kind = Kind::Message;
            // The message keeps its file name in the new folder, so its delivery time and its
            // place in the order stay the same. Without a replace flag the rename fails if the
            // name is taken there, which gives MAPI_E_COLLISION.
            to.message = msg.message;
            // One rename: the message is in exactly one folder at every moment.
            if (MoveFileExW(msg.FullPath().c_str(), to.FullPath().c_str(), 0))
                return S_OK;
            return ::GetLastError() == ERROR_ALREADY_EXISTS ? MAPI_E_COLLISION : MAPI_E_NOT_FOUND;
        }
        PropList props;
        HRESULT hr = store::ReadMessageFile(msg, props);
        if (FAILED(hr))
            return hr;
        std::wstring name;
        return store::WriteMessage(dest, props, name);
    }

    static HRESULT Outcome(ULONG done, ULONG total, HRESULT first)
    {
        // Three of three gives S_OK, as does an empty list; two of three gives the warning
        // MAPI_W_PARTIAL_COMPLETION, which FAILED does not catch; none of three gives the first
        // error.
        if (done == total)
            return S_OK;
        return done ? MAPI_W_PARTIAL_COMPLETION : first;
    }

    // Works from the inside out, since RemoveDirectoryW takes only an empty directory: messages,
    // then subfolders by the same steps, then the folder. The flags go down unchanged, so messages
    // in a subfolder need DEL_MESSAGES too. What was deleted before a false result stays deleted.
    static bool RemoveTree(const Ref& folder, ULONG flags)
    {
        std::vector<std::wstring> names;
        store::ListMessages(folder, names);
        if (!names.empty() && !(flags & DEL_MESSAGES))
            return false;
        for (const std::wstring& n : names) {
            Ref m = folder;
            m.kind = Kind::Message;
            m.message = n;
            // The result is not needed: a file that remains makes RemoveDirectoryW fail below.
            DeleteFileW(m.FullPath().c_str());
        }
        // A table on the stack, used for its key list alone because RefreshFolders fills a CTable.
        // It is not handed out, so no reference counting comes into play.
        CTable sub;
        sub.m_folder = folder;
        RefreshFolders(sub);
        if (!sub.m_keys.empty() && !(flags & DEL_FOLDERS))
            return false;
        for (const std::wstring& d : sub.m_keys) {
            Ref child = folder;
            child.folders.push_back(d);
            if (!RemoveTree(child, flags))
                return false;
        }
        return RemoveDirectoryW(folder.FullPath().c_str()) != 0;
    }

    Ref m_ref;
};

// Turns a Ref into an object for the OpenEntry methods of folder, store and session. The interface
// asked for is not looked at: a folder comes as IMAPIFolder, a message as IMessage. A Ref to a
// store is refused here; CSession::OpenEntry deals with those before it calls.
HRESULT OpenRef(const Ref& ref, LPCIID, ULONG* objType, LPUNKNOWN* unk)
{
    if (!objType || !unk)
        return MAPI_E_INVALID_PARAMETER;
    *unk = nullptr;
    if (ref.kind == Kind::Folder) {
        if (!store::FolderExists(ref))
            return MAPI_E_NOT_FOUND;
        CFolder* f = new (std::nothrow) CFolder(ref);
        if (!f)
            return MAPI_E_NOT_ENOUGH_MEMORY;
        *objType = MAPI_FOLDER;
        *unk = static_cast<IMAPIFolder*>(f);
        return S_OK;
    }
    if (ref.kind == Kind::Message) {
        // The message is read at opening, so later GetProps calls work from memory, even if the
        // file has been moved or deleted since.
        PropList props;
        HRESULT hr = store::ReadMessageFile(ref, props);
        if (FAILED(hr))
            return hr;
        CMessage* m = new (std::nothrow) CMessage(ref, std::move(props), true);
        if (!m)
            return MAPI_E_NOT_ENOUGH_MEMORY;
        *objType = MAPI_MESSAGE;
        *unk = static_cast<IMessage*>(m);
        return S_OK;
    }
    return MAPI_E_INVALID_ENTRYID;
}

// A store object keeps the directory name and no list of its folders. The folders it opens hold
// their own Ref and no pointer back, so they may outlive it.
class CStore : public CObject<IMsgStore> {
public:
    explicit CStore(const std::wstring& dir) : m_dir(dir) {}

    MAPIPROP_UNSUPPORTED
    STDMETHODIMP SaveChanges(ULONG) override { return S_OK; }
    STDMETHODIMP GetProps(LPSPropTagArray tags, ULONG flags, ULONG* pc, LPSPropValue* pv) override
    {
        PropList props;
        for (const store::StoreInfo& info : store::Stores())
            if (m_dir == info.dir)
                props.push_back(TextProp(PR_DISPLAY_NAME_W, store::StoreDisplayName(info)));
        Ref ref;
        ref.kind = Kind::Store;
        ref.store = m_dir;
        props.push_back(EntryIdProp(ref));
        return AnswerProps(props, tags, flags, pc, pv);
    }
    NOT_SUPPORTED(SetProps, (ULONG, LPSPropValue, LPSPropProblemArray*))

    NOT_SUPPORTED(Advise, (ULONG, LPENTRYID, ULONG, LPMAPIADVISESINK, ULONG*))
    NOT_SUPPORTED(Unadvise, (ULONG))
    STDMETHODIMP CompareEntryIDs(ULONG cb1, LPENTRYID e1, ULONG cb2, LPENTRYID e2, ULONG, ULONG* result) override
    {
        Ref a, b;
        // The kind is compared as well as the path, since a store and its root folder both name
        // the store and no folder. Identifiers that cannot be parsed give an error, not a result
        // of "different".
        if (!result || !store::ParseEntryId(cb1, e1, a) || !store::ParseEntryId(cb2, e2, b))
            return MAPI_E_INVALID_ENTRYID;
        *result = a.kind == b.kind && a.Relative() == b.Relative();
        return S_OK;
    }
    STDMETHODIMP OpenEntry(ULONG cb, LPENTRYID eid, LPCIID iface, ULONG, ULONG* objType, LPUNKNOWN* unk) override
    {
        Ref ref;
        if (!cb || !eid) {
            // No identifier opens the store's root folder.
            ref.kind = Kind::Folder;
            ref.store = m_dir;
        } else if (!store::ParseEntryId(cb, eid, ref) || ref.store != m_dir) {
            return MAPI_E_INVALID_ENTRYID;
        }
        return OpenRef(ref, iface, objType, unk);
    }
    NOT_SUPPORTED(SetReceiveFolder, (LPTSTR, ULONG, ULONG, LPENTRYID))
    STDMETHODIMP GetReceiveFolder(LPTSTR, ULONG flags, ULONG* pcb, LPENTRYID* peid, LPTSTR* explicitClass) override
    {
        if (!pcb || !peid)
            return MAPI_E_INVALID_PARAMETER;
        *pcb = 0;
        *peid = nullptr;
        Ref inbox;
        inbox.kind = Kind::Folder;
        inbox.store = m_dir;
        std::wstring dir;
        // The identifier is built from the name without a test that the folder exists. OpenRef
        // makes that test when the identifier is opened.
        store::FolderDirName(store::ReceiveFolderName(), dir);
        inbox.folders.push_back(dir);
        HRESULT hr = store::MakeEntryId(inbox, pcb, peid);
        if (FAILED(hr))
            return hr;
        if (explicitClass) {
            // Every message class is received into the one folder: the class is empty.
            LPVOID mem = nullptr;
            // One character of memory is the whole empty string: MAPIAllocateBuffer clears what it
            // gives, so the terminator is there. The size follows the character type the flag asks
            // for.
            if (FAILED(MAPIAllocateBuffer((flags & MAPI_UNICODE) ? sizeof(WCHAR) : 1, &mem))) {
                // The caller takes nothing from a failed call, so the identifier already made is
                // freed and the pointer cleared.
                MAPIFreeBuffer(*peid);
                *peid = nullptr;
                return MAPI_E_NOT_ENOUGH_MEMORY;
            }
            *explicitClass = static_cast<LPTSTR>(mem);
        }
        return S_OK;
    }
    NOT_SUPPORTED(GetReceiveFolderTable, (ULONG, LPMAPITABLE*))
    STDMETHODIMP StoreLogoff(ULONG*) override { return S_OK; }
    NOT_SUPPORTED(AbortSubmit, (ULONG, LPENTRYID, ULONG))
    NOT_SUPPORTED(GetOutgoingQueue, (ULONG, LPMAPITABLE*))
    NOT_SUPPORTED(SetLockState, (LPMESSAGE, ULONG))
    NOT_SUPPORTED(FinishedMsg, (ULONG, ULONG, LPENTRYID))
    NOT_SUPPORTED(NotifyNewMail, (LPNOTIFICATION))

protected:
    bool Implements(REFIID riid) const override { return riid == IID_IMsgStore || riid == IID_IMAPIProp; }

private:
    std::wstring m_dir;
};

// A session holds no state beyond its reference count: the stores are looked up when asked for,
// and Logoff has nothing to end.
class CSession : public CObject<IMAPISession> {
public:
    STDMETHODIMP GetLastError(HRESULT, ULONG, LPMAPIERROR* lpp) override
    {
        if (lpp)
            *lpp = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetMsgStoresTable(ULONG, LPMAPITABLE* out) override
    {
        if (!out)
            return MAPI_E_INVALID_PARAMETER;
        *out = nullptr;
        CTable* t = new (std::nothrow) CTable();
        if (!t)
            return MAPI_E_NOT_ENOUGH_MEMORY;
        for (const store::StoreInfo& info : store::Stores())
            t->m_keys.push_back(info.dir);
        t->m_row = StoreRow;
        *out = t;
        return S_OK;
    }
    STDMETHODIMP OpenMsgStore(ULONG_PTR, ULONG cb, LPENTRYID eid, LPCIID, ULONG, LPMDB* out) override
    {
        if (!out)
            return MAPI_E_INVALID_PARAMETER;
        *out = nullptr;
        Ref ref;
        if (!store::ParseEntryId(cb, eid, ref) || ref.kind != Kind::Store)
            return MAPI_E_INVALID_ENTRYID;
        if (!store::EnsureStore(ref.store))
            return MAPI_E_CALL_FAILED;
        CStore* s = new (std::nothrow) CStore(ref.store);
        if (!s)
            return MAPI_E_NOT_ENOUGH_MEMORY;
        *out = s;
        return S_OK;
    }
    NOT_SUPPORTED(OpenAddressBook, (ULONG_PTR, LPCIID, ULONG, LPADRBOOK*))
    NOT_SUPPORTED(OpenProfileSection, (LPMAPIUID, LPCIID, ULONG, LPPROFSECT*))
    NOT_SUPPORTED(GetStatusTable, (ULONG, LPMAPITABLE*))
    STDMETHODIMP OpenEntry(ULONG cb, LPENTRYID eid, LPCIID iface, ULONG, ULONG* objType, LPUNKNOWN* unk) override
    {
        Ref ref;
        if (!store::ParseEntryId(cb, eid, ref))
            return MAPI_E_INVALID_ENTRYID;
        if (ref.kind == Kind::Store) {
            LPMDB mdb = nullptr;
            HRESULT hr = OpenMsgStore(0, cb, eid, iface, 0, &mdb);
            // If the store opened but the caller gave no place for the pointer or the type, the
            // new object is released again and the call ends with MAPI_E_INVALID_PARAMETER.
            if (SUCCEEDED(hr) && objType && unk) {
                *objType = MAPI_STORE;
                *unk = mdb;
            } else if (mdb) {
                mdb->Release();
            }
            return FAILED(hr) ? hr : (objType && unk ? S_OK : MAPI_E_INVALID_PARAMETER);
        }
        return OpenRef(ref, iface, objType, unk);
    }
    STDMETHODIMP CompareEntryIDs(ULONG cb1, LPENTRYID e1, ULONG cb2, LPENTRYID e2, ULONG, ULONG* result) override
    {
        Ref a, b;
        if (!result || !store::ParseEntryId(cb1, e1, a) || !store::ParseEntryId(cb2, e2, b))
            return MAPI_E_INVALID_ENTRYID;
        *result = a.kind == b.kind && a.Relative() == b.Relative();
        return S_OK;
    }
    NOT_SUPPORTED(Advise, (ULONG, LPENTRYID, ULONG, LPMAPIADVISESINK, ULONG*))
    NOT_SUPPORTED(Unadvise, (ULONG))
    NOT_SUPPORTED(MessageOptions, (ULONG_PTR, ULONG, LPTSTR, LPMESSAGE))
    NOT_SUPPORTED(QueryDefaultMessageOpt, (LPTSTR, ULONG, ULONG*, LPSPropValue*))
    NOT_SUPPORTED(EnumAdrTypes, (ULONG, ULONG*, LPTSTR**))
    NOT_SUPPORTED(QueryIdentity, (ULONG*, LPENTRYID*))
    STDMETHODIMP Logoff(ULONG_PTR, ULONG, ULONG) override { return S_OK; }
    NOT_SUPPORTED(SetDefaultStore, (ULONG, ULONG, LPENTRYID))
    NOT_SUPPORTED(AdminServices, (ULONG, LPSERVICEADMIN*))
    NOT_SUPPORTED(ShowForm, (ULONG_PTR, LPMDB, LPMAPIFOLDER, LPCIID, ULONG, LPMESSAGE, ULONG, ULONG, ULONG, ULONG,
                             LPSTR))
    NOT_SUPPORTED(PrepareForm, (LPCIID, LPMESSAGE, ULONG*))

protected:
    bool Implements(REFIID) const override { return false; }
};

// The folder behind a caller's interface pointer, when it is one of ours.
CFolder* OurFolder(LPMAPIFOLDER folder)
{
    // The pointer comes with a reference that the caller must release. A null or foreign folder
    // gives null.
    CFolder* f = nullptr;
    if (!folder || FAILED(folder->QueryInterface(IID_CStoreFolderImpl, reinterpret_cast<void**>(&f))))
        return nullptr;
    return f;
}

}  // namespace

// Profile, password and flags are not looked at. Each call makes a separate session with one
// reference, the caller's.
extern "C" HRESULT WINAPI MAPILogonEx(ULONG_PTR, LPTSTR, LPTSTR, ULONG, LPMAPISESSION* lppSession)
{
    if (!lppSession)
        return MAPI_E_INVALID_PARAMETER;
    *lppSession = new (std::nothrow) CSession();
    return *lppSession ? S_OK : MAPI_E_NOT_ENOUGH_MEMORY;
}

// First of two steps: the properties go to StageMessage, the name it gives comes back as the
// token, and MsgStoreCommitMessage takes that token. The token is an empty string unless staging
// succeeded. The values may be null when cValues is 0, and likewise the texts.
HRESULT MsgStoreStageMessage(LPMAPIFOLDER folder, ULONG cValues, LPSPropValue values, WCHAR (&token)[MSGSTORE_TOKEN_CHARS],
                             ULONG cTexts, const MsgStoreText* texts)
{
    token[0] = 0;
    CFolder* f = OurFolder(folder);
    if (!f)
        return MAPI_E_INVALID_PARAMETER;
    PropList props;
    HRESULT hr = S_OK;
    // From here errors travel in hr and no path returns early, so that the folder is released at
    // the end.
    for (ULONG i = 0; i < cValues && SUCCEEDED(hr); ++i) {
        Prop p;
        if (!values || PROP_ID(values[i].ulPropTag) == PROP_ID(PR_ENTRYID) || !store::PropFromValue(values[i], p))
            hr = MAPI_E_INVALID_PARAMETER;
        else
            props.push_back(p);
    }
    for (ULONG i = 0; i < cTexts && SUCCEEDED(hr); ++i) {
        if (!texts || PROP_TYPE(texts[i].ulPropTag) != PT_UNICODE || (!texts[i].text && texts[i].cch)) {
            hr = MAPI_E_INVALID_PARAMETER;
            break;
        }
        Prop p;
        p.tag = texts[i].ulPropTag;
        // The length is given, so the text needs no final null, and a null pointer with length 0
        // is an empty text.
        p.text.assign(texts[i].text ? texts[i].text : L"", texts[i].cch);
        bool replaced = false;
        // A text takes the place of a value with the same id, whatever its type. The loop runs on
        // after a hit, since the values may have brought the same id twice.
        for (Prop& q : props)
            if (PROP_ID(q.tag) == PROP_ID(p.tag)) {
                q = p;
                replaced = true;
            }
        if (!replaced)
            props.push_back(p);
    }
    std::wstring name;
    if (SUCCEEDED(hr))
        hr = store::StageMessage(f->GetRef(), props, name);
    if (SUCCEEDED(hr))
        wcscpy_s(token, MSGSTORE_TOKEN_CHARS, name.c_str());
    f->Release();
    return hr;
}

// Second step: folder and token together name the staged message, so the folder must be the one it
// was staged for. A null token is turned into an error after the folder is found, so that one
// release serves both cases.
HRESULT MsgStoreCommitMessage(LPMAPIFOLDER folder, LPCWSTR token)
{
    CFolder* f = OurFolder(folder);
    if (!f)
        return MAPI_E_INVALID_PARAMETER;
    HRESULT hr = token ? store::CommitMessage(f->GetRef(), token) : MAPI_E_INVALID_PARAMETER;
    f->Release();
    return hr;
}

HRESULT MsgStoreMessageEntryId(LPMAPIFOLDER folder, LPCWSTR token, ULONG* pcb, LPENTRYID* ppEntryId)
{
    // The token must have the form of a message name, but this function does not look for the
    // file: the identifier is made from folder and name.
    if (!token || !pcb || !ppEntryId || !store::ParseMessageName(token, nullptr, nullptr))
        return MAPI_E_INVALID_PARAMETER;
    CFolder* f = OurFolder(folder);
    if (!f)
        return MAPI_E_INVALID_PARAMETER;
    Ref ref = f->GetRef();
    ref.kind = Kind::Message;
    ref.message = token;
    f->Release();
    return store::MakeEntryId(ref, pcb, ppEntryId);
}
