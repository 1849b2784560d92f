#pragma once

#include <string>
#include <vector>

class COutlineItem;

// The tags cell of an outline row: the names of all the item's tags. Its drop-down list holds the item's tags by
// name, then "Tag Wizard"; choosing a tag makes it the item's first one, choosing the wizard gives the item the tags
// the wizard returns. The names and the wizard come from whoever owns the cell.
class CTagCellOwner {
public:
    virtual ~CTagCellOwner() = default;
    [[nodiscard]] virtual std::string LookupTagName(const std::string& id) const = 0;
    [[nodiscard]] virtual std::string LookupTagID(const std::string& name) const = 0;
    [[nodiscard]] virtual std::vector<std::string> RunTagWizard(const std::vector<std::string>& ids) = 0;
};

inline constexpr const char* kTagWizardEntry = "Tag Wizard";

[[nodiscard]] std::vector<std::string> TagCellEntries(const COutlineItem& item, const CTagCellOwner& owner);
// Stores the chosen entry into the item and returns what the cell shows afterwards.
[[nodiscard]] std::string ApplyTagCellChoice(COutlineItem& item, const std::string& text, CTagCellOwner& owner);
