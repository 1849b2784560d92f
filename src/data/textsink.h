#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Where a writer's text goes: appended to a string, or handed on in pieces, so that an output far larger than the
// outline it comes from (the indents of a deep outline grow with the square of its depth) never sits in memory
// whole.
class TextSink {
public:
    // Takes one piece; false when it could not be written, after which the sink drops the rest.
    using PieceWriter = std::function<bool(std::string_view piece)>;

    // Appends to text, after what it holds already.
    explicit TextSink(std::string& text);
    explicit TextSink(PieceWriter writer);
    ~TextSink();
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    TextSink& operator+=(std::string_view text);
    TextSink& operator+=(char c);
    // count copies of c.
    void Append(std::size_t count, char c);

    [[nodiscard]] bool Empty() const { return m_last == '\0' && m_text.empty(); }
    // The last character written, or '\0' before any.
    [[nodiscard]] char Back() const { return m_last; }
    // Hands on what is held; false when any piece so far could not be written.
    bool Flush();
    [[nodiscard]] bool Failed() const { return m_failed; }

private:
    void FlushWhenFull();

    std::string m_buffer; // the pieces not yet handed on
    std::string& m_text;  // the caller's string, or m_buffer
    PieceWriter m_writer;
    char m_last = '\0';
    bool m_failed = false;
};
