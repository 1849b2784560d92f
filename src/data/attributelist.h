#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The attributes of one element, kept in the order they were first set, packed into one buffer: for each
// attribute its name's length, the name, its value's length and the value. An outline item has about fifteen
// attributes and is read far more often than written, so one compact block beats one allocation per attribute.
class AttributeList {
public:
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

    [[nodiscard]] Iterator begin() const { return {m_data.data(), m_data.data() + m_data.size()}; }
    [[nodiscard]] Iterator end() const { return {m_data.data() + m_data.size(), m_data.data() + m_data.size()}; }
    [[nodiscard]] std::size_t size() const { return m_count; }
    [[nodiscard]] bool empty() const { return m_count == 0; }

    [[nodiscard]] std::optional<std::string_view> Find(std::string_view name) const;
    // Overwrites the value of an existing attribute, or appends a new one.
    void Set(std::string_view name, std::string_view value);
    void Remove(std::string_view name);
    [[nodiscard]] std::string_view NameAt(std::size_t index) const;
    void Reserve(std::size_t attributes) { m_data.reserve(m_data.size() + attributes * 16); }

private:
    // Position and extent of an attribute's value, found by name.
    struct Slot {
        std::size_t entry;      // where the attribute's bytes start
        std::size_t valueSize;  // where its value's length is written
        std::size_t value;      // where its value starts
        std::size_t valueLength;
        std::size_t next;       // where the next attribute starts
    };
    [[nodiscard]] std::optional<Slot> Locate(std::string_view name) const;

    std::string m_data;
    std::uint32_t m_count = 0;
};
