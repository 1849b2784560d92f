/*
 * Keeps one folded text per owner, spread over the shard maps, and folds again only when the
 * text's hash differs.
 */
#include "outline/foldedtexts.h"

#include <QString>

#include <functional>

std::string CFoldedTexts::Fold(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded().toStdString();
}

std::size_t CFoldedTexts::size() const {
    std::size_t count = 0;
    for (const auto& shard : m_shards)
        count += shard.size();
    return count;
}

std::string_view CFoldedTexts::Folded(const xml_item* owner, std::string_view text) {
    const std::uint64_t hash = std::hash<std::string_view>{}(text);
    // The address's bits mixed, so that the top ones pick the part evenly.
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(owner);
    const std::uint64_t mixed = address * 0x9E3779B97F4A7C15ull;
    // The top 8 bits give 0 to 255, one index per shard; kShards and this shift must change
    // together.
    Entry& entry = m_shards[mixed >> 56][owner];
    // A new entry's zero hash could equal a real one, so empty also means not yet folded.
    if (entry.sourceHash != hash || entry.folded.empty()) {
        entry.sourceHash = hash;
        entry.folded = Fold(text);
    }
    // The view stays valid as the map grows, until this owner's text is folded again.
    return entry.folded;
}
