// The "Система" page: the global settings as one property list, edited in place in the
// process's CSettings; the frame's ApplyAll writes them.
#pragma once
#include "PropHosts.h"

class CSystemPage : public CPropPage {
public:
    BOOL InitList() override;
};
