/*
 * Builds and parses the dialect's attribute names and list values: RunNumber undoes RunName,
 * SplitList undoes JoinList, and IsReservedName uses RunNumber to find names that would clash.
 */
#include "interchange/opmldialect.h"

#include <algorithm>

namespace opml {

std::string RunName(std::string_view kind, std::size_t run) {
    std::string name(kind);
    if (run > 1) name += "-" + std::to_string(run);
    return name;
}

std::size_t RunNumber(std::string_view name, std::string_view kind) {
    if (!name.starts_with(kind)) return 0;
    name.remove_prefix(kind.size());
    if (name.empty()) return 1;
    // At most nine digits, so run fits even a 32-bit size_t.
    if (name.size() < 2 || name.size() > 10 || name[0] != '-' || name[1] == '0') return 0;
    std::size_t run = 0;
    for (const char c : name.substr(1)) {
        if (c < '0' || c > '9') return 0;
        run = run * 10 + static_cast<std::size_t>(c - '0');
    }
    // "tags-1" gives 0, since run 1 is written as plain "tags".
    return run >= 2 ? run : 0;
}

bool IsReservedName(std::string_view name) {
    // The escape itself is reserved, so "attr.x" becomes "attr.attr.x" and losing one prefix
    // restores it.
    if (name == kUntitled || name.starts_with(kEscapedAttribute)) return true;
    if (std::find(kDateNames.begin(), kDateNames.end(), name) != kDateNames.end()) return true;
    return RunNumber(name, kTags) || RunNumber(name, kTagNames) || RunNumber(name, kProperties);
}

std::string JoinList(const std::vector<std::string_view>& entries) {
    std::string value;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) value += ',';
        for (const char c : entries[i]) {
            if (c == ',' || c == '\\') value += '\\';
            value += c;
        }
    }
    return value;
}

std::vector<std::string> SplitList(std::string_view value) {
    // An empty value gives one empty entry, though JoinList writes an empty list that way too.
    std::vector<std::string> entries(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The value "a\,b,c" gives "a,b" and "c"; a lone backslash at the end is kept.
        if (value[i] == '\\' && i + 1 < value.size()) {
            entries.back() += value[++i];
        } else if (value[i] == ',') {
            entries.emplace_back();
        } else {
            entries.back() += value[i];
        }
    }
    return entries;
}

} // namespace opml
