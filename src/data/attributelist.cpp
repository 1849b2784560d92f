#include "data/attributelist.h"

#include <cstring>

namespace {

// Lengths are written as base-128 numbers: one byte for anything under 128.
void AppendLength(std::string& out, std::size_t length) {
    while (length >= 0x80) {
        out.push_back(static_cast<char>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<char>(length));
}

std::size_t ReadLength(const char*& at) {
    std::size_t length = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return length;
        shift += 7;
    }
}

std::string EncodedLength(std::size_t length) {
    std::string out;
    AppendLength(out, length);
    return out;
}

} // namespace

void AttributeList::Iterator::Decode() {
    if (m_at >= m_end) {
        m_at = m_end;
        return;
    }
    const char* at = m_at;
    const std::size_t nameLength = ReadLength(at);
    m_entry.name = std::string_view(at, nameLength);
    at += nameLength;
    const std::size_t valueLength = ReadLength(at);
    m_entry.value = std::string_view(at, valueLength);
    m_next = at + valueLength;
}

std::optional<AttributeList::Slot> AttributeList::Locate(std::string_view name) const {
    const char* const base = m_data.data();
    const char* at = base;
    const char* const end = base + m_data.size();
    while (at < end) {
        const char* entry = at;
        const std::size_t nameLength = ReadLength(at);
        const bool same = nameLength == name.size() && std::memcmp(at, name.data(), nameLength) == 0;
        at += nameLength;
        const char* valueSize = at;
        const std::size_t valueLength = ReadLength(at);
        if (same) {
            return Slot{static_cast<std::size_t>(entry - base), static_cast<std::size_t>(valueSize - base),
                        static_cast<std::size_t>(at - base), valueLength,
                        static_cast<std::size_t>(at - base) + valueLength};
        }
        at += valueLength;
    }
    return std::nullopt;
}

std::optional<std::string_view> AttributeList::Find(std::string_view name) const {
    const std::optional<Slot> slot = Locate(name);
    if (!slot) return std::nullopt;
    return std::string_view(m_data.data() + slot->value, slot->valueLength);
}

void AttributeList::Set(std::string_view name, std::string_view value) {
    if (const std::optional<Slot> slot = Locate(name)) {
        if (slot->valueLength == value.size()) {
            m_data.replace(slot->value, value.size(), value);
        } else {
            std::string replacement = EncodedLength(value.size());
            replacement.append(value);
            m_data.replace(slot->valueSize, slot->next - slot->valueSize, replacement);
        }
        return;
    }
    AppendLength(m_data, name.size());
    m_data.append(name);
    AppendLength(m_data, value.size());
    m_data.append(value);
    ++m_count;
}

void AttributeList::Remove(std::string_view name) {
    if (const std::optional<Slot> slot = Locate(name)) {
        m_data.erase(slot->entry, slot->next - slot->entry);
        --m_count;
    }
}

std::string_view AttributeList::NameAt(std::size_t index) const {
    for (const Entry& entry : *this) {
        if (index-- == 0) return entry.name;
    }
    return {};
}
