#include "settings/settingsmerge.h"

namespace {

const std::string* Find(const SettingsSnapshot& snapshot, const std::string& key) {
    const auto found = snapshot.find(key);
    return found == snapshot.end() ? nullptr : &found->second;
}

// Whether an entry differs from what the side held before; absent on either side counts.
bool Changed(const SettingsSnapshot& before, const std::string& key, const std::string* now) {
    const std::string* was = Find(before, key);
    if (!was || !now) return was != now;
    return *was != *now;
}

} // namespace

SettingsSnapshot SnapshotOf(const SettingsEntries& entries) {
    SettingsSnapshot snapshot;
    snapshot.reserve(entries.size());
    for (const SettingsEntry& entry : entries)
        snapshot.emplace(entry.key, entry.text);
    return snapshot;
}

SettingsEntries MergeSettingsEntries(const SettingsEntries& ours, const SettingsSnapshot& oursBefore,
                                     const SettingsEntries& theirs, const SettingsSnapshot& theirsBefore) {
    const SettingsSnapshot theirsNow = SnapshotOf(theirs);
    SettingsEntries merged;
    for (const SettingsEntry& entry : ours) {
        const std::string* other = Find(theirsNow, entry.key);
        if (Changed(oursBefore, entry.key, &entry.text) || !Changed(theirsBefore, entry.key, other))
            merged.push_back(entry);
        else if (other)
            merged.push_back({entry.key, *other});
        // else the other side removed an entry this side left alone
    }
    const SettingsSnapshot oursNow = SnapshotOf(ours);
    for (const SettingsEntry& entry : theirs) {
        if (oursNow.count(entry.key) != 0) continue;
        // Removed here since the last read: this side's word, even if the other side changed it.
        if (Find(oursBefore, entry.key)) continue;
        merged.push_back(entry);
    }
    return merged;
}

std::string CEntryKeys::Next(const std::string& name) {
    const int count = ++m_seen[name];
    return count == 1 ? name : name + "#" + std::to_string(count);
}
