// A number drawn in turn by every process of the device: a counter kept in a file that
// is locked while it is read and rewritten.
#pragma once
#include <windows.h>

// Stores the next value (1, 2, 3, ...) of the counter in `path` into *value; FALSE
// when the file cannot be created or locked.
BOOL NextFileCounter(LPCWSTR path, ULONGLONG* value);
