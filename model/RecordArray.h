// The growable array of plain fixed-size records behind every list of the model: a count
// and one block of exactly that many records, grown and shrunk one record at a time.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <type_traits>

// An index outside the array or a failed growth is a programming error: stop at once
// rather than read or write past the block.
[[noreturn]] inline void RecordArrayFailure()
{
    ExitProcess(1);
}

template <class T>
class CRecordArray {
    static_assert(std::is_trivially_copyable<T>::value, "records are copied byte for byte");

public:
    CRecordArray() = default;
    ~CRecordArray() { Empty(); }
    CRecordArray(const CRecordArray&) = delete;
    CRecordArray& operator=(const CRecordArray&) = delete;

    int GetCount() const { return m_nCount; }

    T& operator[](int index)
    {
        Check(index);
        return m_pRecords[index];
    }
    const T& operator[](int index) const
    {
        Check(index);
        return m_pRecords[index];
    }

    void Append(const T& record)
    {
        // The record may be one of ours (a.Append(a[0])): realloc may free the block it
        // lives in, so it is found again in the grown block by its index.
        const std::less<const T*> before;
        const bool own = m_pRecords && !before(&record, m_pRecords) && before(&record, m_pRecords + m_nCount);
        const size_t ownIndex = own ? static_cast<size_t>(&record - m_pRecords) : 0;
        T* grown = static_cast<T*>(std::realloc(m_pRecords, (static_cast<size_t>(m_nCount) + 1) * sizeof(T)));
        if (!grown)
            RecordArrayFailure();
        std::memcpy(static_cast<void*>(grown + m_nCount), own ? grown + ownIndex : &record, sizeof(T));
        m_pRecords = grown;
        ++m_nCount;
    }

    void Remove(int index)
    {
        Check(index);
        if (m_nCount == 1) {
            Empty();
            return;
        }
        std::memmove(static_cast<void*>(m_pRecords + index), m_pRecords + index + 1,
                     static_cast<size_t>(m_nCount - index - 1) * sizeof(T));
        T* shrunk = static_cast<T*>(std::realloc(m_pRecords, static_cast<size_t>(m_nCount - 1) * sizeof(T)));
        if (!shrunk)
            RecordArrayFailure();
        m_pRecords = shrunk;
        --m_nCount;
    }

    void Empty()
    {
        std::free(m_pRecords);
        m_pRecords = nullptr;
        m_nCount = 0;
    }

private:
    void Check(int index) const
    {
        if (index < 0 || index >= m_nCount)
            RecordArrayFailure();
    }

    int m_nCount = 0;
    T* m_pRecords = nullptr;
};
