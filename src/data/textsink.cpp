/*
 * Gathers text through m_text, which is either the caller's string or the sink's own m_buffer.
 * With a writer, an append that brings the buffer to kPieceSize hands all of it on, so a piece can
 * be longer than that. The first refused piece makes the sink ignore later text.
 */
#include "data/textsink.h"

#include <algorithm>

namespace {
constexpr std::size_t kPieceSize = 1 << 16;
} // namespace

TextSink::TextSink(std::string& text) : m_text(text), m_last(text.empty() ? '\0' : text.back()) {}

TextSink::TextSink(PieceWriter writer) : m_text(m_buffer), m_writer(std::move(writer)) {}

TextSink::~TextSink() {
    // The result is lost here, so a caller that must know of a failure calls Flush itself first.
    Flush();
}

TextSink& TextSink::operator+=(std::string_view text) {
    if (m_failed || text.empty()) return *this;
    m_text += text;
    m_last = text.back();
    FlushWhenFull();
    return *this;
}

TextSink& TextSink::operator+=(char c) {
    if (m_failed) return *this;
    m_text += c;
    m_last = c;
    FlushWhenFull();
    return *this;
}

void TextSink::Append(std::size_t count, char c) {
    // In pieces, so that a long indent never needs more than a piece of memory when the text is handed on.
    while (count > 0 && !m_failed) {
        const std::size_t part = m_writer ? std::min(count, kPieceSize) : count;
        m_text.append(part, c);
        m_last = c;
        count -= part;
        FlushWhenFull();
    }
}

bool TextSink::Flush() {
    if (!m_writer || m_failed || m_buffer.empty()) return !m_failed;
    m_failed = !m_writer(m_buffer);
    m_buffer.clear();
    return !m_failed;
}

void TextSink::FlushWhenFull() {
    if (m_writer && m_buffer.size() >= kPieceSize) Flush();
}
