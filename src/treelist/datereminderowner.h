#pragma once

#include <optional>

class CTreeListNode;
struct TreeListEditResult;

// The date dialog's Remind choice: how many minutes before a cell's date its row reminds. The control knows
// nothing of reminders; the owner says which cells offer the choice and stores it with the date.
class CDateReminderOwner {
public:
    virtual ~CDateReminderOwner() = default;
    // The row's minutes before the column's date (0: at the date itself), or nothing when the column offers none.
    [[nodiscard]] virtual std::optional<int> GetReminderMinutes(CTreeListNode& node, int column) = 0;
    // The dialog ended with a date or No Date: the edit of the cell and the minutes chosen are one change.
    virtual void StoreDateAndReminder(CTreeListNode& node, const TreeListEditResult& date, int minutes) = 0;
};
