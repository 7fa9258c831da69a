// Registry field tables of the list records, in the order they are read and written.
#pragma once
#include <array>

#include "Profile.h"
#include "RecordArray.h"
#include "RegKey.h"
#include "Request.h"

inline std::array<RegField, 3> RecordFields(CParseTemplate& t)
{
    return { { TextField(L"Capt", t.Capt), TextField(L"Numb", t.Numb), TextField(L"Text", t.Text) } };
}

inline std::array<RegField, 8> RecordFields(CDisplayItem& d)
{
    return { { TextField(L"Capt", d.Capt), TextField(L"FntN", d.FntN), DwordField(L"Fnt", d.Fnt),
               DwordField(L"Clr", d.Clr), DwordField(L"CrClr", d.CrClr), DwordField(L"CrV", d.CrV),
               DwordField(L"ThClr", d.ThClr), DwordField(L"Pos", d.Pos) } };
}

inline std::array<RegField, 2> RecordFields(CVariable& v)
{
    return { { Chars2Field(L"Ch", v.Ch), TextField(L"WV", v.WV) } };
}

inline std::array<RegField, 3> RecordFields(CRequest& r)
{
    return { { TextField(L"Capt", r.Capt), TextField(L"Numb", r.Numb), TextField(L"Text", r.Text) } };
}

inline std::array<RegField, 4> RecordFields(CTaughtExample& e)
{
    return { { TextField(L"Text", e.Text), DwordField(L"Start", e.Start), DwordField(L"Len", e.Length),
               Chars2Field(L"Var", e.Var) } };
}

// Appends one record per numbered key, from 0 up to the first key that cannot be opened.
// Carried over, a value missing from a key keeps the one of the record before; otherwise
// every key starts again from `start`.
enum class MissingValue { KeepPrevious, FromStart };

template <class T, class PathFn>
void LoadRecordList(CRecordArray<T>& list, PathFn keyPath, const T& start, MissingValue missing)
{
    list.Empty();
    T work = start;
    for (int k = 0;; ++k) {
        WCHAR path[MAX_PATH];
        keyPath(path, k);
        CRegKey key;
        if (key.Open(HKEY_CURRENT_USER, path) != ERROR_SUCCESS)
            break;
        if (missing == MissingValue::FromStart)
            work = start;
        ReadFields(key, RecordFields(work));
        key.Close();
        list.Append(work);
    }
}

// Creates or opens key k for each record k and writes it; a key that cannot be created
// skips its record.
template <class T, class PathFn>
void SaveRecordList(CRecordArray<T>& list, PathFn keyPath)
{
    for (int k = 0; k < list.GetCount(); ++k) {
        WCHAR path[MAX_PATH];
        keyPath(path, k);
        CRegKey key;
        if (key.Create(HKEY_CURRENT_USER, path) != ERROR_SUCCESS)
            continue;
        WriteFields(key, RecordFields(list[k]));
    }
}
