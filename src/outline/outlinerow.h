#pragma once

#include "outline/outlinectrl.h"

// An item's row. Its label and cells are filled in when the control first reads them (painting, editing), so
// building the rows of a large outline costs little more than its nodes; edited tells the rows with typed text.
struct COutlineCtrl::Row : CTreeListRow {
    bool cellsFilled = false;
    bool edited = false;
};
