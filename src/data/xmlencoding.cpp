/*
 * Raw XML bytes become UTF-8 text in two steps: the source encoding is chosen, then the bytes are
 * checked or converted. Detection tries byte order marks first, then the zero-byte patterns of an
 * unmarked wide "<", and last the name in the declaration. An empty encoding name means UTF-8, so
 * the bytes are validated and returned as they came; any other name goes to iconv through a
 * converter that lives for the one call. Invalid bytes and unknown names raise XmlError, so no
 * partly converted text is returned.
 */
#include "data/xmlencoding.h"

#include "data/wellformed.h"
#include "data/xmlerror.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iconv.h>
#include <string_view>

namespace {

// Only the first bytes can hold the declaration; a longer one is not looked for.
constexpr std::size_t kDeclarationWindow = 1024;

struct Detected {
    std::string encoding; // an iconv name; empty for UTF-8
    std::size_t skip = 0; // bytes of the byte order mark
};

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// The encoding named in an XML declaration, or "" when there is no declaration or it names none.
std::string DeclaredEncoding(std::string_view bytes) {
    // The size test guards bytes[5], which must be a space so that "<?xml-stylesheet" is not taken
    // for a declaration.
    if (!StartsWith(bytes, "<?xml") || bytes.size() < 6 || !std::isspace(static_cast<unsigned char>(bytes[5])))
        return {};
    const std::string_view head = bytes.substr(0, std::min(bytes.size(), kDeclarationWindow));
    const std::size_t end = head.find("?>");
    // Without "?>" in the window, end is npos and the whole window is searched.
    const std::string_view declaration = head.substr(0, end);
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    at += 8;
    while (at < declaration.size() && std::isspace(static_cast<unsigned char>(declaration[at])))
        ++at;
    if (at >= declaration.size() || declaration[at] != '=') return {};
    ++at;
    while (at < declaration.size() && std::isspace(static_cast<unsigned char>(declaration[at])))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
    const char quote = declaration[at++];
    const std::size_t close = declaration.find(quote, at);
    if (close == std::string_view::npos) return {};
    return std::string(declaration.substr(at, close - at));
}

bool IsUtf8Name(const std::string& upper) {
    return upper.empty() || upper == "UTF-8" || upper == "UTF8";
}

bool IsWideName(const std::string& upper) {
    return upper.starts_with("UTF-16") || upper.starts_with("UTF-32") || upper.starts_with("UCS-2") ||
           upper.starts_with("UCS-4") || upper == "UTF16" || upper == "UTF32";
}

// The byte order mark, or the way "<?" is spelled, tells a wide encoding; other files say theirs in the
// declaration, which is ASCII in every encoding that may carry one.
Detected Detect(std::string_view bytes) {
    // This mark stays in the text, and a declaration naming another encoding is not consulted.
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return {"", 0};
    // Must be tested before the UTF-16LE mark, FF FE, which is a prefix of this one. The explicit
    // lengths keep the zero bytes: a plain literal would end at the first, and one starting with
    // zero would become an empty prefix that matches every input.
    if (StartsWith(bytes, std::string_view("\xFF\xFE\0\0", 4))) return {"UTF-32LE", 4};
    if (StartsWith(bytes, std::string_view("\0\0\xFE\xFF", 4))) return {"UTF-32BE", 4};
    if (StartsWith(bytes, "\xFE\xFF")) return {"UTF-16BE", 2};
    if (StartsWith(bytes, "\xFF\xFE")) return {"UTF-16LE", 2};
    if (StartsWith(bytes, std::string_view("\0\0\0<", 4))) return {"UTF-32BE", 0};
    if (StartsWith(bytes, std::string_view("<\0\0\0", 4))) return {"UTF-32LE", 0};
    if (StartsWith(bytes, std::string_view("\0<\0?", 4))) return {"UTF-16BE", 0};
    if (StartsWith(bytes, std::string_view("<\0?\0", 4))) return {"UTF-16LE", 0};
    const std::string declared = DeclaredEncoding(bytes);
    const std::string upper = Upper(declared);
    if (IsUtf8Name(upper)) return {"", 0};
    // The declaration was readable as single bytes, so a wide name in it contradicts the file.
    if (IsWideName(upper))
        throw XmlError(hresult::kEPointer,
                       "line 1, column 1: the file's bytes are not in the declared encoding " + declared);
    return {declared, 0};
}

class Converter {
public:
    explicit Converter(const std::string& encoding)
        : m_encoding(encoding), m_handle(::iconv_open("UTF-8", encoding.c_str())) {
        // Throwing here skips the destructor, so iconv_close never gets the failed handle.
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            throw XmlError(hresult::kEPointer, "unknown encoding " + encoding);
    }
    ~Converter() { ::iconv_close(m_handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of input; on a byte sequence that is not valid, raises with the position reached.
    std::string Convert(std::string_view input) {
        // A first guess, grown on demand: 100 Latin-1 bytes that each become two start with 166
        // bytes of room, fill them, and finish after one doubling to 332.
        std::string output(input.size() + input.size() / 2 + 16, '\0');
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::size_t written = 0;
        while (inLeft > 0) {
            // Recomputed each round because resize may move the buffer; iconv advances in and
            // inLeft itself, so the next call resumes where the last one stopped.
            char* out = output.data() + written;
            std::size_t outLeft = output.size() - written;
            const std::size_t result = ::iconv(m_handle, &in, &inLeft, &out, &outLeft);
            written = static_cast<std::size_t>(out - output.data());
            if (result != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
                continue;
            }
            const std::string reason =
                errno == EINVAL ? "incomplete character at the end" : "bytes not valid in " + m_encoding;
            output.resize(written);
            // The position is counted in the converted prefix, which is UTF-8, not in the input's
            // own bytes.
            throw XmlError(hresult::kEPointer, PositionText(output, written) + ": " + reason);
        }
        output.resize(written);
        return output;
    }

private:
    std::string m_encoding;
    iconv_t m_handle;
};

} // namespace

std::string DecodeXmlBytes(std::string bytes) {
    const Detected detected = Detect(bytes);
    if (detected.encoding.empty()) {
        if (const std::optional<XmlProblem> problem = FindInvalidUtf8(bytes))
            throw XmlError(hresult::kEPointer, PositionText(bytes, problem->offset) + ": " + problem->reason);
        return bytes;
    }
    Converter converter(detected.encoding);
    return converter.Convert(std::string_view(bytes).substr(detected.skip));
}
