/*
 * Names, marks, finds and clears the recovery copies of outline documents. The path of the copied
 * document travels inside the copy, percent-encoded in a processing instruction behind the XML
 * declaration, so the listing needs no separate index. Writing and reading that mark share the
 * same constants and the same rule for plain bytes, and must change together. Files still being
 * written are told apart by their name, which the listing and the cleanup both check.
 */
#include "data/recoverycopy.h"

#include "data/stagedfile.h"
#include "data/xmlerror.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDeclaration = "<?xml version='1.0' encoding='utf-8'?>";
constexpr const char* kMark = "<?tarvo-recovery-of";
constexpr const char* kMarkEnd = "?>";
// A percent-encoded path of the longest length a path may have, with room to spare.
constexpr std::size_t kHeaderLimit = 16384;
constexpr std::size_t kNameLength = 40;

// Encode escapes whatever this refuses and Decode rejects it when it stands raw. '%' is refused
// because it starts an escape, '?' and '>' so that an encoded path cannot contain the closing
// "?>".
bool IsPlain(unsigned char byte) {
    return byte > 0x20 && byte < 0x7F && byte != '%' && byte != '?' && byte != '>';
}

// Paths may hold any byte but NUL; a processing instruction may not hold "?>", and spaces end its target.
std::string Encode(const std::string& path) {
    static const char* digits = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char byte : path) {
        if (IsPlain(byte)) {
            encoded += static_cast<char>(byte);
        } else {
            // A byte becomes '%' and two upper-case hex digits: a space, 0x20, is written as
            // "%20".
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 15];
        }
    }
    return encoded;
}

// Takes upper-case digits only, as Encode writes them; -1 marks anything else.
int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view encoded) {
    std::string path;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(encoded[i]);
        if (byte != '%') {
            if (!IsPlain(byte)) return std::nullopt;
            path += static_cast<char>(byte);
            continue;
        }
        // An escape needs two more characters, so "%4" at the end is refused before the reads
        // below could pass the end.
        if (i + 2 >= encoded.size()) return std::nullopt;
        const int high = HexValue(encoded[i + 1]);
        const int low = HexValue(encoded[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

// Reads at most the header limit, however large the copy is. A file that cannot be opened gives an
// empty text, which then fails the comparison with the mark.
std::string ReadHead(const std::string& path) {
    std::string head(kHeaderLimit, '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    return head;
}

// The original's file name, kept to letters, digits and a few signs so that any file system takes it.
std::string ReadableName(const std::string& originalPath) {
    std::string name = fs::path(originalPath).stem().string();
    if (name.empty()) name = "Untitled";
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) c = '_';
    }
    // By now each kept character is a single byte, so the cut cannot split one. "My List.xml" has
    // become "My_List"; a character of two bytes becomes two underscores.
    if (name.size() > kNameLength) name.resize(kNameLength);
    return name;
}

} // namespace

std::string RecoveryFolder(const std::string& settingsFolder) {
    return (fs::path(settingsFolder) / "recovery").string();
}

void MakeRecoveryFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw FileError("cannot create " + folder + " (" + error.message() + ")");
    // Set after creation and also on a folder that existed before, so the owner-only mode does not
    // depend on the umask or on earlier permissions.
    if (::chmod(folder.c_str(), S_IRWXU) != 0) throw FileError(SystemErrorText("cannot protect " + folder));
}

std::string NewRecoveryCopyPath(const std::string& folder, const std::string& originalPath) {
    static std::atomic<unsigned> serial{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long stamp = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // The time stamp stays fixed while the serial rises on each turn, so a taken name leads to a
    // different one. The atomic serial also separates calls made within the same millisecond. If
    // the existence check itself fails, it reports false and the name is used.
    for (;;) {
        const std::string name = ReadableName(originalPath) + "-" + std::to_string(stamp) + "-" +
                                 std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".xml";
        const fs::path path = fs::path(folder) / name;
        std::error_code ignored;
        if (!fs::exists(path, ignored)) return path.string();
    }
}

std::string RecoveryHeader(const std::string& originalPath) {
    std::string header = std::string(kDeclaration) + kMark;
    if (!originalPath.empty()) header += " " + Encode(originalPath);
    return header + kMarkEnd;
}

// An empty string and no value mean different things: the first is a copy of a document that was
// never saved, the second a file without a valid mark.
std::optional<std::string> ReadRecoveryOriginal(const std::string& copyPath) {
    const std::string head = ReadHead(copyPath);
    const std::string start = std::string(kDeclaration) + kMark;
    if (head.compare(0, start.size(), start) != 0) return std::nullopt;
    // The search starts behind the mark because the declaration ends in "?>" too and would be
    // found first.
    const std::size_t end = head.find(kMarkEnd, start.size());
    if (end == std::string::npos) return std::nullopt;
    std::string_view encoded(head.data() + start.size(), end - start.size());
    if (encoded.empty()) return std::string();
    // Without the separating space, this is a longer instruction name that merely begins like the
    // mark.
    if (encoded.front() != ' ') return std::nullopt;
    return Decode(encoded.substr(1));
}

void RemoveUnfinishedCopies(const std::string& folder, fs::file_time_type before) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (!entry.is_regular_file(ignored) || !entry.path().filename().string().starts_with(kStagedFilePrefix))
            continue;
        const fs::file_time_type written = entry.last_write_time(ignored);
        // On failure last_write_time returns the smallest time, which would count as older than
        // the limit. The error check keeps such a file.
        if (!ignored && written < before) fs::remove(entry.path(), ignored);
    }
}

std::vector<RecoveryCopy> ListRecoveryCopies(const std::string& folder) {
    // Holds the time beside the copy, so that sorting compares values read once and does not go
    // back to the disk.
    struct Found {
        RecoveryCopy copy;
        fs::file_time_type time;
    };
    std::vector<Found> found;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty range instead of
    // an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (!entry.is_regular_file(ignored) || entry.path().extension() != ".xml") continue;
        if (entry.path().filename().string().front() == '.') continue; // copies still being written
        std::optional<std::string> original = ReadRecoveryOriginal(entry.path().string());
        if (!original) continue;
        // A file whose time cannot be read gets the smallest time and so sorts to the front.
        found.push_back({{entry.path().string(), std::move(*original)}, entry.last_write_time(ignored)});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time < b.time; });
    std::vector<RecoveryCopy> copies;
    for (Found& each : found)
        copies.push_back(std::move(each.copy));
    return copies;
}
