#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The attributes of one element, kept in the order they were first set, packed into one buffer: for each
// attribute its name's length, the name, its value's length and the value. An outline item has about fifteen
// attributes and is read far more often than written, so one compact block beats one allocation per attribute.
class AttributeList {
public:
    AttributeList() = default;
    ~AttributeList();
    AttributeList(AttributeList&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    AttributeList& operator=(AttributeList&& other) noexcept;
    AttributeList(const AttributeList&) = delete;
    AttributeList& operator=(const AttributeList&) = delete;

    // A list that was never made differs from an empty one; only a made list holds attributes.
    [[nodiscard]] bool Exists() const { return m_block != nullptr; }
    void Create() { Reserve(0); }
    void Destroy();

    struct Entry {
        std::string_view name;
        std::string_view value;
    };

    class Iterator {
    public:
        Iterator(const char* at, const char* end) : m_at(at), m_end(end) { Decode(); }
        const Entry& operator*() const { return m_entry; }
        const Entry* operator->() const { return &m_entry; }
        Iterator& operator++() {
            m_at = m_next;
            Decode();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }

    private:
        void Decode();
        const char* m_at;
        const char* m_end;
        const char* m_next = nullptr;
        Entry m_entry;
    };

    [[nodiscard]] Iterator begin() const { return {Data(), Data() + Bytes()}; }
    [[nodiscard]] Iterator end() const { return {Data() + Bytes(), Data() + Bytes()}; }
    [[nodiscard]] std::size_t size() const { return m_block ? Head().count : 0; }
    [[nodiscard]] bool empty() const { return size() == 0; }

    [[nodiscard]] std::optional<std::string_view> Find(std::string_view name) const;
    // Overwrites the value of an existing attribute, or appends a new one.
    void Set(std::string_view name, std::string_view value);
    // Adds an attribute without looking for one of the same name: for loading, where names are known to differ.
    void Append(std::string_view name, std::string_view value);
    // Appends every attribute of other, none of whose names this list holds, as one copy of its bytes: for
    // copying an element into a new one.
    void AppendAll(const AttributeList& other);
    // Overwrites the value of an attribute among the first `first` ones and answers true, or answers false: for
    // loading into an object that already had a few attributes, without searching the ones just appended.
    bool SetAmongFirst(std::size_t first, std::string_view name, std::string_view value);
    void Remove(std::string_view name);
    [[nodiscard]] std::string_view NameAt(std::size_t index) const;
    // Room for about that many more attributes; makes the list when there is none.
    void Reserve(std::size_t attributes);
    // Room for exactly that many more bytes of entries (see EntryBytes); makes the list when there is none.
    void ReserveBytes(std::size_t bytes);
    // The bytes one attribute takes in the list.
    [[nodiscard]] static std::size_t EntryBytes(std::size_t nameLength, std::size_t valueLength);

private:
    // Position and extent of an attribute's value, found by name.
    struct Slot {
        std::size_t entry;     // where the attribute's bytes start
        std::size_t valueSize; // where its value's length is written
        std::size_t value;     // where its value starts
        std::size_t valueLength;
        std::size_t next; // where the next attribute starts
    };
    // Searches the first `first` attributes only.
    [[nodiscard]] std::optional<Slot> Locate(std::string_view name, std::size_t first = SIZE_MAX) const;

    // One heap block: this header, then the bytes. The item holds just the pointer, so a lookup costs one miss.
    struct Header {
        std::uint32_t bytes;
        std::uint32_t capacity;
        std::uint32_t count;
    };
    [[nodiscard]] const Header& Head() const { return *reinterpret_cast<const Header*>(m_block); }
    [[nodiscard]] Header& Head() { return *reinterpret_cast<Header*>(m_block); }
    [[nodiscard]] const char* Data() const { return m_block ? m_block + sizeof(Header) : nullptr; }
    [[nodiscard]] char* Data() { return m_block + sizeof(Header); }
    [[nodiscard]] std::size_t Bytes() const { return m_block ? Head().bytes : 0; }
    void EnsureCapacity(std::size_t bytes);
    // Replaces the bytes [at, at + removed) by inserted.
    void Splice(std::size_t at, std::size_t removed, std::string_view inserted);

    char* m_block = nullptr;
};
