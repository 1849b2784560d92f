#pragma once

#include <QMetaType>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

class CFoldedTexts;
class COutlineItem;
class xml_item;

// Finding text in the titles and notes of the items an outline shows, case-insensitively by Unicode case folding.
namespace quickfind {

// What the outline does with an item's row.
enum class Row {
    Show,
    Skip,        // no row for this item, but its descendants may have rows (a flat list of filter matches)
    SkipSubtree, // no row for this item nor anything below it
};
using RowRule = std::function<Row(const COutlineItem&)>;

// The rule of the outline's display states: deleted and checked items hidden unless shown, only items the filter
// pass marked shown while a filter is active, and under a flat view only the filter's matches, without nesting.
[[nodiscard]] RowRule MakeRowRule(bool showDeleted, bool showChecked, bool filterActive, bool flatView);

enum class Direction { Forward, Backward };

struct Match {
    COutlineItem* item = nullptr; // null when nothing matches
    int position = 0;             // 1-based among the matches, in outline order
    int count = 0;
    bool wrapped = false; // the search went round the end (or the start) to get there
};

// The text looked for, folded once per search; compared with each text's folded form.
class Query {
public:
    explicit Query(const QString& text);
    [[nodiscard]] bool empty() const { return m_empty; }
    // Whether text, held by owner, holds the query; folded keeps the folded forms of non-ASCII texts (may be null).
    [[nodiscard]] bool FoundIn(std::string_view text, const xml_item* owner, CFoldedTexts* folded) const;

private:
    [[nodiscard]] bool FoldedSearch(std::string_view text) const;

    std::string m_folded; // UTF-8
    bool m_asciiFolded = false;
    bool m_empty = true;
};

// Whether the item's title or note holds query; folded as for Query::FoundIn.
[[nodiscard]] bool Holds(const COutlineItem& item, const Query& query, CFoldedTexts* folded);

// Whether the item's title or note holds query (an empty query matches nothing).
[[nodiscard]] bool Matches(const COutlineItem& item, const QString& query);

// The match next to `from` in the direction, among the rows below top (top's own row too, unless top is the
// document root). With includeFrom, `from` itself is the first candidate, so that typing on keeps a match that
// still matches. `from` may be null or hidden: the search then starts where its row would be, or at the start.
[[nodiscard]] Match Find(COutlineItem& top, const RowRule& rule, const QString& query, const COutlineItem* from,
                         Direction direction, bool includeFrom);

} // namespace quickfind

Q_DECLARE_METATYPE(quickfind::Direction)
