/*
 * Keeps a list of name and value pairs packed in one malloc block: a header with the capacity, the
 * bytes used and the count, then the entries, each as name length, name, value length, value.
 * Nothing indexes the entries, so finding one means walking from the front, and changing one in
 * the middle moves the bytes behind it. A null block is the empty list. EnsureCapacity may move
 * the block, so pointers and views into it hold only until the next change that grows the list,
 * while the offsets in a Slot survive the move.
 */
#include "data/attributelist.h"

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Lengths are written as base-128 numbers: one byte for anything under 128.

std::size_t ReadLength(const char*& at) {
    // The lowest seven bits come first, and a set high bit says that another byte follows. The
    // bytes AC 02 give 44 + 2 * 128 = 300. at ends up just past the number.
    std::size_t length = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return length;
        shift += 7;
    }
}

std::size_t LengthBytes(std::size_t length) {
    std::size_t bytes = 1;
    // Must agree with WriteLength, since Append reserves room by this count: 127 takes one byte,
    // 128 takes two.
    for (; length >= 0x80; length >>= 7)
        ++bytes;
    return bytes;
}

// Writes length at out and returns the end; out needs room for ten bytes.
char* WriteLength(char* out, std::size_t length) {
    while (length >= 0x80) {
        *out++ = static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    *out++ = static_cast<char>(length);
    return out;
}

} // namespace

AttributeList::~AttributeList() {
    Destroy();
}

AttributeList& AttributeList::operator=(AttributeList&& other) noexcept {
    // Without this test, moving a list onto itself would free its own block first.
    if (this != &other) {
        Destroy();
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

void AttributeList::Destroy() {
    std::free(m_block);
    m_block = nullptr;
}

void AttributeList::EnsureCapacity(std::size_t bytes) {
    if (m_block && Head().capacity >= bytes) return;
    const std::size_t old = m_block ? Head().capacity : 0;
    // Grows by at least half, so that repeated appends do not reallocate each time: a capacity of
    // 100 asked for 101 becomes 150.
    const std::size_t capacity = std::max(bytes, old + old / 2);
    auto* grown = static_cast<char*>(std::realloc(m_block, sizeof(Header) + capacity));
    // On failure realloc leaves the old block as it was, and m_block still points to it, so the
    // list is unchanged when this throws.
    if (!grown) throw std::bad_alloc();
    // Only a block that is new needs a header; a grown one carries its header and entries along.
    if (!m_block) *reinterpret_cast<Header*>(grown) = Header{0, 0, 0};
    m_block = grown;
    Head().capacity = static_cast<std::uint32_t>(capacity);
}

void AttributeList::Reserve(std::size_t attributes) {
    // Sixteen bytes per attribute is only an estimate; longer entries make the block grow later as
    // usual.
    EnsureCapacity(Bytes() + attributes * 16);
}

void AttributeList::ReserveBytes(std::size_t bytes) {
    EnsureCapacity(Bytes() + bytes);
}

std::size_t AttributeList::EntryBytes(std::size_t nameLength, std::size_t valueLength) {
    return LengthBytes(nameLength) + nameLength + LengthBytes(valueLength) + valueLength;
}

// Replaces removed bytes at offset at by inserted, leaving the count to the caller. With 20 bytes
// in use, replacing 3 at offset 5 by 4 moves the last 12 from offset 8 to 9 and leaves 21.
// inserted must not point into this list's own block, which may move before it is copied.
void AttributeList::Splice(std::size_t at, std::size_t removed, std::string_view inserted) {
    const std::size_t bytes = Bytes();
    EnsureCapacity(bytes - removed + inserted.size());
    // Taken only after EnsureCapacity, which may have moved the block.
    char* data = Data();
    // The tail moves before the new bytes are written, which could otherwise overwrite it; old and
    // new places may overlap, hence memmove.
    std::memmove(data + at + inserted.size(), data + at + removed, bytes - at - removed);
    if (!inserted.empty()) std::memcpy(data + at, inserted.data(), inserted.size());
    Head().bytes = static_cast<std::uint32_t>(bytes - removed + inserted.size());
}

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
    // The byte after the value is where the next entry starts, or the end of the list.
    m_next = at + valueLength;
}

std::optional<AttributeList::Slot> AttributeList::Locate(std::string_view name, std::size_t first) const {
    if (!m_block) return std::nullopt;
    const char* const base = Data();
    const char* at = base;
    const char* const end = base + Bytes();
    // Looks at no more than the first entries given by first, and the earliest match wins.
    for (std::size_t index = 0; at < end && index < first; ++index) {
        const char* entry = at;
        const std::size_t nameLength = ReadLength(at);
        // Same length, then the last byte, before the full comparison: names often share their first letters.
        const bool same =
            nameLength == name.size() &&
            (nameLength == 0 || (at[nameLength - 1] == name.back() && std::memcmp(at, name.data(), nameLength) == 0));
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
    return std::string_view(Data() + slot->value, slot->valueLength);
}

void AttributeList::Set(std::string_view name, std::string_view value) {
    // SIZE_MAX lifts the limit, so the whole list is searched before a new entry is added.
    if (!SetAmongFirst(SIZE_MAX, name, value)) Append(name, value);
}

bool AttributeList::SetAmongFirst(std::size_t first, std::string_view name, std::string_view value) {
    if (const std::optional<Slot> slot = Locate(name, first)) {
        // A value of the same length is overwritten in place, and no other byte moves.
        if (slot->valueLength == value.size()) {
            if (!value.empty()) std::memcpy(Data() + slot->value, value.data(), value.size());
        } else {
            char length[10];
            const std::size_t lengthBytes = static_cast<std::size_t>(WriteLength(length, value.size()) - length);
            // First the old length and value give way to the new length, then the value goes in
            // behind it. Going from 3 bytes to 200 removes 1 + 3 bytes, puts in 2 for the length
            // and then the 200.
            Splice(slot->valueSize, slot->next - slot->valueSize, std::string_view(length, lengthBytes));
            Splice(slot->valueSize + lengthBytes, 0, value);
        }
        return true;
    }
    return false;
}

// Does not look for an existing entry of that name; where two share one, Find, Set and Remove act
// on the first.
void AttributeList::Append(std::string_view name, std::string_view value) {
    const std::size_t at = Bytes();
    // Room for the whole entry is made up front, so that out stays valid through all the writes
    // below.
    EnsureCapacity(at + EntryBytes(name.size(), value.size()));
    char* out = WriteLength(Data() + at, name.size());
    if (!name.empty()) std::memcpy(out, name.data(), name.size());
    out = WriteLength(out + name.size(), value.size());
    if (!value.empty()) std::memcpy(out, value.data(), value.size());
    Head().bytes = static_cast<std::uint32_t>(out + value.size() - Data());
    ++Head().count;
}

void AttributeList::AppendAll(const AttributeList& other) {
    if (other.empty()) return;
    const std::size_t at = Bytes();
    EnsureCapacity(at + other.Bytes());
    // Entries hold no offsets or pointers, so they can be copied as plain bytes. Names present in
    // both lists are not merged.
    std::memcpy(Data() + at, other.Data(), other.Bytes());
    Head().bytes = static_cast<std::uint32_t>(at + other.Bytes());
    Head().count += other.Head().count;
}

void AttributeList::Remove(std::string_view name) {
    if (const std::optional<Slot> slot = Locate(name)) {
        // Takes out the whole entry, from its name length to the end of its value. Splice does not
        // touch the count, so it is lowered here.
        Splice(slot->entry, slot->next - slot->entry, {});
        --Head().count;
    }
}

std::string_view AttributeList::NameAt(std::size_t index) const {
    // Walks from the front, so the cost grows with index; an index past the end gives an empty
    // view.
    for (const Entry& entry : *this) {
        if (index-- == 0) return entry.name;
    }
    return {};
}
