#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Result codes carried by the XML layer's errors; callers compare against these.
namespace hresult {
inline constexpr std::uint32_t kEPointer = 0x80004003u;     // text that is not well-formed, a missing element
inline constexpr std::uint32_t kEOutOfMemory = 0x8007000Eu; // a text could not be converted or stored
inline constexpr std::uint32_t kEFail = 0x80004005u;        // any other failure of the XML edge
} // namespace hresult

// Raised by the XML layer when parsing or serialising fails. The message is meant for the user.
class XmlError : public std::runtime_error {
public:
    XmlError(std::uint32_t code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    [[nodiscard]] std::uint32_t code() const { return m_code; }

private:
    std::uint32_t m_code;
};

// Raised when a file cannot be opened, read, written or replaced.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "reason (errno text)" for the last failed system call.
std::string SystemErrorText(const std::string& what);
