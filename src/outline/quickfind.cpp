#include "outline/quickfind.h"

#include "data/outlineitem.h"

#include <string>
#include <vector>

namespace quickfind {

namespace {

bool PropertyHolds(const COutlineItem& item, std::string_view name, const QString& query) {
    const xml_item* property = item.FindByName(name, /*isProperty=*/true);
    if (!property || property->GetValue().empty()) return false;
    const std::string& text = property->GetValue();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).contains(query, Qt::CaseInsensitive);
}

// The shown matches below top in outline order, and how many of them come before `from`.
struct Scan {
    std::vector<COutlineItem*> matches;
    int before = 0;
    bool fromFound = false;
    bool fromMatches = false;
};

Scan ScanRows(COutlineItem& top, const RowRule& rule, const QString& query, const COutlineItem* from) {
    Scan scan;
    // Hidden items are walked too, without being matched, so that a hidden `from` still has its place.
    struct Entry {
        COutlineItem* item;
        bool shown;
    };
    std::vector<Entry> stack{{&top, true}};
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        COutlineItem& item = *entry.item;
        // The top row is there whatever the display states say.
        const bool isTop = &item == &top;
        const Row row = isTop ? Row::Show : entry.shown ? rule(item) : Row::SkipSubtree;
        const bool isTopRoot = isTop && item.IsRoot();
        const bool matches = row == Row::Show && !isTopRoot && Matches(item, query);
        if (&item == from) {
            scan.fromFound = true;
            scan.before = static_cast<int>(scan.matches.size());
            scan.fromMatches = matches;
        }
        if (matches) scan.matches.push_back(&item);
        const bool childrenShown = entry.shown && row != Row::SkipSubtree;
        const xml_item::List& children = item.Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({static_cast<COutlineItem*>(it->get()), childrenShown});
    }
    return scan;
}

} // namespace

RowRule MakeRowRule(bool showDeleted, bool showChecked, bool filterActive, bool flatView) {
    return [=](const COutlineItem& item) {
        if (filterActive && flatView) return item.TestFlag(COutlineItem::kFlagMatched) ? Row::Show : Row::Skip;
        if (!showDeleted && item.IsDeleted()) return Row::SkipSubtree;
        if (!showChecked && item.IsChecked()) return Row::SkipSubtree;
        if (filterActive && !item.TestFlag(COutlineItem::kFlagShown)) return Row::SkipSubtree;
        return Row::Show;
    };
}

bool Matches(const COutlineItem& item, const QString& query) {
    if (query.isEmpty()) return false;
    return PropertyHolds(item, "title", query) || PropertyHolds(item, "note", query);
}

Match Find(COutlineItem& top, const RowRule& rule, const QString& query, const COutlineItem* from, Direction direction,
           bool includeFrom) {
    const Scan scan = ScanRows(top, rule, query, from);
    Match match;
    match.count = static_cast<int>(scan.matches.size());
    if (match.count == 0) return match;
    int index = 0;
    if (!scan.fromFound) {
        index = direction == Direction::Forward ? 0 : match.count - 1;
    } else if (includeFrom && scan.fromMatches) {
        index = scan.before;
    } else if (direction == Direction::Forward) {
        index = scan.before + (scan.fromMatches ? 1 : 0);
        if (index >= match.count) {
            index = 0;
            match.wrapped = true;
        }
    } else {
        index = scan.before - 1;
        if (index < 0) {
            index = match.count - 1;
            match.wrapped = true;
        }
    }
    match.item = scan.matches[static_cast<std::size_t>(index)];
    match.position = index + 1;
    return match;
}

} // namespace quickfind
