/*
 * Holds the rules that tie a filter row's condition and value to its attribute. CellEntries
 * answers what a list offers when it opens, and ApplyAttribute repairs the row after the attribute
 * has changed. Both compare exact, case-sensitive texts and work on the row alone, never on the
 * filter node. An attribute known to one has to be handled in the other too, or the list and the
 * repaired cell drift apart.
 */
#include "dialogs/filterrowrules.h"

#include <algorithm>
#include <initializer_list>

namespace filterrow {
namespace {

using Texts = std::initializer_list<const char*>;

// Where one of these lists is passed to Keep, its first text is the default, so reordering it
// changes what an unsuitable cell falls back to: "equals", "today" or "0".
const Texts kComparisons = {"equals", "not equals", "more than", "less than"};
const Texts kDates = {"today", "yesterday", "last week", "next week", "tomorrow"};
const Texts kProgress = {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};

bool IsIn(const std::string& text, Texts texts) {
    return std::any_of(texts.begin(), texts.end(), [&text](const char* t) { return text == t; });
}

bool IsDateAttribute(const std::string& t) {
    return IsIn(t, {"due date", "start date", "finish date", "create date"});
}

void Append(std::vector<std::string>& out, Texts texts) {
    out.insert(out.end(), texts.begin(), texts.end());
}

std::vector<std::string> StoredChoices(const CTreeListRow& row, int column) {
    const auto* choices = row.FindChoices(column);
    return choices ? *choices : std::vector<std::string>{};
}

// Keeps text when it is allowed, else the default (the first allowed text).
void Keep(CTreeListRow& row, int column, Texts allowed) {
    if (!IsIn(row.GetText(column), allowed)) row.SetText(column, *allowed.begin());
}

// Kind 0 makes the cell a plain one. try_emplace adds an empty choice list if there is none and
// keeps an existing one; the entries themselves come from CellEntries.
void MakeValueList(CTreeListRow& row, bool list) {
    row.cellKinds[kValue] = list ? CTreeListRow::kDropDownCell : 0;
    if (list) row.cellChoices.try_emplace(kValue);
}

} // namespace

std::vector<std::string> CellEntries(int column, bool hasChildren, const CTreeListRow& row, const std::string& value) {
    const std::string& t = row.GetText(kAttribute);
    std::vector<std::string> out;
    switch (column) {
    case kLogic:
        // Without children there is nothing to combine, so "-" is the single entry.
        return hasChildren ? StoredChoices(row, column) : std::vector<std::string>{"-"};
    case kCondition:
        if (IsIn(t, {"item", "note"})) return {"not contains", "contains"};
        if (IsIn(t, {"check box", "todo link", "date link"})) return {"equals"};
        if (t == "tags") return {"contains"};
        // Dates, priority and progress get here and use the choices stored with the row.
        return StoredChoices(row, column);
    case kValue:
        if (t == "check box") Append(out, {"Checked", "UnChecked"});
        if (IsIn(t, {"todo link", "date link"})) Append(out, {"Absent", "Present"});
        if (t == "priority") Append(out, {"1", "2", "3", "4", "5"});
        if (t == "progress") Append(out, kProgress);
        if (IsDateAttribute(t)) {
            Append(out, kDates);
            out.emplace_back("choose date");
        }
        // Splits the stored value at commas and drops empty pieces, without trimming blanks:
        // "a,,b" gives "a" and "b". An empty value or a trailing comma adds nothing, since the
        // last piece then has no length.
        if (t == "tags") {
            std::size_t start = 0;
            while (start <= value.size()) {
                const std::size_t comma = value.find(',', start);
                const std::size_t end = comma == std::string::npos ? value.size() : comma;
                if (end > start) out.push_back(value.substr(start, end - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
        return out;
    default:
        return StoredChoices(row, column);
    }
}

// Keeps what still fits and replaces the rest. Going from a due date with "more than" and "today"
// to priority keeps "more than", but "today" is not allowed there and becomes "5". An attribute
// that matches no branch leaves the row untouched.
void ApplyAttribute(CTreeListRow& row, const std::string& attribute) {
    const std::string& t = attribute;
    if (t.empty()) {
        row.SetText(kCondition, "");
        row.SetText(kValue, "");
    } else if (IsIn(t, {"item", "note"})) {
        // The default is "contains", although CellEntries lists "not contains" first.
        Keep(row, kCondition, {"contains", "not contains"});
        MakeValueList(row, false);
    } else if (t == "check box") {
        Keep(row, kCondition, {"equals"});
        MakeValueList(row, true);
        Keep(row, kValue, {"Checked", "UnChecked"});
    } else if (IsDateAttribute(t)) {
        Keep(row, kCondition, kComparisons);
        MakeValueList(row, true);
        // Just these five texts survive; any other value, "choose date" included, becomes "today".
        Keep(row, kValue, kDates);
    } else if (IsIn(t, {"todo link", "date link"})) {
        Keep(row, kCondition, {"equals"});
        MakeValueList(row, true);
        Keep(row, kValue, {"Absent", "Present"});
    } else if (t == "progress") {
        Keep(row, kCondition, kComparisons);
        MakeValueList(row, true);
        Keep(row, kValue, kProgress);
    } else if (t == "priority") {
        Keep(row, kCondition, kComparisons);
        MakeValueList(row, true);
        // Led by "5" to make it the default; the open list still runs from 1 to 5.
        Keep(row, kValue, {"5", "1", "2", "3", "4"});
    } else if (t == "tags") {
        Keep(row, kCondition, {"contains"});
        MakeValueList(row, true);
        Keep(row, kValue, {"Tag Wizard"});
    }
}

} // namespace filterrow
