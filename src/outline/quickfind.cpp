#include "outline/quickfind.h"

#include "outline/foldedtexts.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quickfind {

namespace {

bool IsAscii(std::string_view text) {
    // No early exit, so that the loop runs on whole vectors.
    unsigned char high = 0;
    for (char c : text)
        high |= static_cast<unsigned char>(c);
    return high < 0x80;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

Query::Query(const QString& text) : m_empty(text.isEmpty()) {
    const QString folded = text.toCaseFolded();
    m_folded = folded.toStdString();
    m_asciiFolded = IsAscii(m_folded);
}

bool Query::FoundIn(std::string_view text, const xml_item* owner, CFoldedTexts* folded) const {
    if (text.empty() || m_empty) return false;
    // Folding an ASCII text gives its ASCII lower case: such a text is searched as it stands, and it cannot hold a
    // query whose folded form has other letters.
    if (IsAscii(text)) return m_asciiFolded && FoldedSearch(text);
    if (m_asciiFolded && FoldedSearch(text)) return true;
    // Folding keeps every code point on its own, so the folded query is a run of the folded text's UTF-8 bytes
    // exactly when it is a run of its letters.
    if (folded) return folded->Folded(owner, text).find(m_folded) != std::string_view::npos;
    return CFoldedTexts::Fold(text).find(m_folded) != std::string::npos;
}

// The folded ASCII query in text with ASCII case folded. Candidates are found with memchr, once for each case of
// the first letter.
bool Query::FoldedSearch(std::string_view text) const {
    const std::size_t length = m_folded.size();
    if (text.size() < length) return false;
    const char lower = m_folded.front();
    const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
    const char* const end = text.data() + text.size() - length + 1;
    for (char first : {lower, upper}) {
        for (const char* at = text.data(); at < end; ++at) {
            at = static_cast<const char*>(std::memchr(at, first, static_cast<std::size_t>(end - at)));
            if (!at) break;
            std::size_t k = 1;
            while (k < length && AsciiLower(at[k]) == m_folded[k])
                ++k;
            if (k == length) return true;
        }
        if (upper == lower) break;
    }
    return false;
}

bool Holds(const COutlineItem& item, const Query& query, CFoldedTexts* folded) {
    if (query.empty()) return false;
    // One look at the properties for both texts; the first of each name counts, as for every other reader.
    bool titleSeen = false;
    bool noteSeen = false;
    for (const xml_item::Ptr& property : item.Properties()) {
        const std::string& name = property->GetName();
        bool* seen = name == "title" ? &titleSeen : name == "note" ? &noteSeen : nullptr;
        if (!seen || *seen) continue;
        *seen = true;
        if (query.FoundIn(property->GetValue(), property.get(), folded)) return true;
        if (titleSeen && noteSeen) break;
    }
    return false;
}

namespace {

// The shown matches below top in outline order, and how many of them come before `from`.
struct Scan {
    std::vector<COutlineItem*> matches;
    int before = 0;
    bool fromFound = false;
    bool fromMatches = false;
};

Scan ScanRows(COutlineItem& top, const RowRule& rule, const Query& query, const COutlineItem* from) {
    Scan scan;
    // Hidden items are walked too, without being matched, so that a hidden `from` still has its place.
    std::vector<bool> childrenShown; // whether the children of the item the walk is inside at each depth are shown
    WalkPreOrder(top, [&](COutlineItem& item, std::size_t depth) {
        const bool shown = depth == 0 || childrenShown[depth - 1];
        // The top row is there whatever the display states say.
        const bool isTop = depth == 0;
        const Row row = isTop ? Row::Show : shown ? rule(item) : Row::SkipSubtree;
        const bool isTopRoot = isTop && item.IsRoot();
        const bool matches = row == Row::Show && !isTopRoot && Holds(item, query, nullptr);
        if (&item == from) {
            scan.fromFound = true;
            scan.before = static_cast<int>(scan.matches.size());
            scan.fromMatches = matches;
        }
        if (matches) scan.matches.push_back(&item);
        childrenShown.resize(depth);
        childrenShown.push_back(shown && row != Row::SkipSubtree);
    });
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
    return Holds(item, Query(query), nullptr);
}

Match Find(COutlineItem& top, const RowRule& rule, const QString& query, const COutlineItem* from, Direction direction,
           bool includeFrom) {
    const Scan scan = ScanRows(top, rule, Query(query), from);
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
