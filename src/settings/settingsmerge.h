#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// One entry of a settings file, compared and merged whole: an application setting, a document's entry, a filter.
struct SettingsEntry {
    std::string key;
    std::string text;
    friend bool operator==(const SettingsEntry&, const SettingsEntry&) = default;
};
using SettingsEntries = std::vector<SettingsEntry>;

// What one side held, by key, when the file was last read or written.
using SettingsSnapshot = std::unordered_map<std::string, std::string>;
[[nodiscard]] SettingsSnapshot SnapshotOf(const SettingsEntries& entries);

// The entries to write when another writer may have changed the file since it was last read or written. Per key:
// what only the other side changed (added, altered, removed) is theirs; what this side changed is ours, also when
// both changed it. Our order comes first; entries only the other side has follow in theirs.
[[nodiscard]] SettingsEntries MergeSettingsEntries(const SettingsEntries& ours, const SettingsSnapshot& oursBefore,
                                                   const SettingsEntries& theirs, const SettingsSnapshot& theirsBefore);

// Keys made unique: the second entry of a name becomes "name#2", and so on.
class CEntryKeys {
public:
    [[nodiscard]] std::string Next(const std::string& name);

private:
    std::unordered_map<std::string, int> m_seen;
};
