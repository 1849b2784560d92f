#include "data/safefile.h"

#include "data/xmlerror.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Symbolic links are followed at most this many times, as the kernel does, so a loop ends with an error.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A save's temporary file is named after the document (".plan.xml.tarvo-save-Ab12Cd"), so that one left behind by
// a save that was killed is known for whose it is. A name too long for that gets the bare prefix, never removed.
constexpr const char* kSaveInfix = ".tarvo-save-";
constexpr std::size_t kTemporaryRandomChars = 6; // the XXXXXX of mkstemp
constexpr std::size_t kLongestNamedDocument = 200;

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the temporary files of saves of target begin with; empty when they are not named after it.
std::string TemporaryPrefix(const std::string& target) {
    const std::string base = BaseNameOf(target);
    if (base.empty() || base.size() > kLongestNamedDocument) return {};
    return "." + base + kSaveInfix;
}

bool IsTemporaryOf(std::string_view name, const std::string& prefix) {
    if (name.size() != prefix.size() + kTemporaryRandomChars || !name.starts_with(prefix)) return false;
    for (const char c : name.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Holds a lock on a temporary file while a save writes and renames it, so that a cleaner sees it is in use. The
// lock belongs to the open file, so it outlasts the stream's own descriptor until this one is closed.
class SaveLock {
public:
    SaveLock() = default;
    ~SaveLock() {
        if (m_descriptor >= 0) ::close(m_descriptor);
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    void Take(int descriptor) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) m_descriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    }

private:
    int m_descriptor = -1;
};

[[noreturn]] void Fail(const std::string& what, int error) {
    errno = error;
    throw FileError(SystemErrorText(what));
}

// The file a save through path means: the final target of a chain of symbolic links, which need not exist yet.
// Replacing the link itself would leave the real file with the old text.
std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) Fail("cannot read the link " + current, errno);
        target.resize(static_cast<std::size_t>(length));
        current = target.front() == '/' ? target : FolderOf(current) + "/" + target;
    }
    Fail("cannot follow the links of " + path, ELOOP);
}

// Gives the new file the old one's permission bits, owner and group. Without an old file it gets what a new file
// would get. Owner and group are kept where the process may set them; the mode is kept always.
bool CopyOwnership(int descriptor, const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(descriptor, 0666 & ~mask) == 0;
    }
    // Usually only the group can change; a file of another user keeps our ownership, and its mode still counts.
    const bool owned = ::fchown(descriptor, info.st_uid, info.st_gid) == 0 ||
                       ::fchown(descriptor, static_cast<uid_t>(-1), info.st_gid) == 0;
    (void)owned;
    return ::fchmod(descriptor, info.st_mode & 07777) == 0;
}

// After a rename the folder's entry must reach the disk too, or a power cut can bring the old file back.
void SyncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) Fail("cannot flush the folder " + folder, errno);
    // Some file systems cannot flush a folder and say so with EINVAL; their renames are not made durable this way.
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(descriptor);
    if (!synced) Fail("cannot flush the folder " + folder, error);
}

// Writes a complete, flushed temporary file in folder with the ownership that target has (or that a new file would
// get) and returns its name. Raises FileError and leaves nothing behind on any failure.
std::string WriteTemporary(const std::string& target, const std::string& folder,
                           const std::function<bool(std::FILE*)>& writer, SaveLock& lock) {
    const std::string prefix = TemporaryPrefix(target);
    std::string temporary = folder + "/" + (prefix.empty() ? std::string(kSaveInfix) : prefix) + "XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) Fail("cannot create a temporary file in " + folder, errno);
    lock.Take(descriptor);
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        const int error = errno;
        ::close(descriptor);
        ::unlink(temporary.c_str());
        Fail("cannot write " + temporary, error);
    }
    errno = 0;
    bool ok = false;
    try {
        ok = writer(file);
    } catch (...) {
        // A writer that gives up (out of memory, say) leaves no half-written file behind.
        std::fclose(file);
        ::unlink(temporary.c_str());
        throw;
    }
    ok = ok && std::fflush(file) == 0 && CopyOwnership(descriptor, target) && ::fsync(descriptor) == 0;
    const int error = errno;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        const int failure = error ? error : (errno ? errno : EIO);
        ::unlink(temporary.c_str());
        Fail("cannot write " + temporary, failure);
    }
    return temporary;
}

// Gives the temporary file the name path only if no file has it, in one step, so that a file made meanwhile by
// someone else is never replaced. Hard links stand in where the file system cannot rename that way.
bool RenameWithoutReplacing(const std::string& temporary, const std::string& path) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (::link(temporary.c_str(), path.c_str()) != 0) return false;
    ::unlink(temporary.c_str());
    return true;
}

[[noreturn]] void Discard(const std::string& temporary, const std::string& what) {
    const int failure = errno;
    ::unlink(temporary.c_str());
    Fail(what, failure);
}

} // namespace

void WriteFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& writer) {
    const std::string target = ResolveLinks(path);
    const std::string folder = FolderOf(target);
    RemoveSaveLeftovers(target);
    SaveLock lock;
    const std::string temporary = WriteTemporary(target, folder, writer, lock);
    if (::rename(temporary.c_str(), target.c_str()) != 0) Discard(temporary, "cannot replace " + target);
    SyncFolder(folder);
}

void WriteNewFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& writer) {
    // The new file is made where path names it: a link there, even one that points nowhere, is a file that exists.
    const std::string folder = FolderOf(path);
    SaveLock lock;
    const std::string temporary = WriteTemporary(path, folder, writer, lock);
    if (!RenameWithoutReplacing(temporary, path)) Discard(temporary, "cannot create " + path);
    SyncFolder(folder);
}

void RemoveSaveLeftovers(const std::string& path) {
    std::string target;
    try {
        target = ResolveLinks(path);
    } catch (const FileError&) {
        return;
    }
    const std::string prefix = TemporaryPrefix(target);
    if (prefix.empty()) return;
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return;
    }
    struct stat document {};
    const bool hasDocument = ::stat(target.c_str(), &document) == 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsTemporaryOf(entry->d_name, prefix)) continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        if (hasDocument && info.st_dev == document.st_dev && info.st_ino == document.st_ino) continue;
        const int file = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0) continue;
        // A save still running holds its file locked; a killed one holds nothing.
        struct stat opened {};
        const bool same = ::fstat(file, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino;
        if (same && ::flock(file, LOCK_EX | LOCK_NB) == 0) ::unlinkat(folder, entry->d_name, 0);
        ::close(file);
    }
    ::closedir(listing);
}

std::string ReadWholeFile(const std::string& path) {
    // Opened without blocking: a FIFO with no writer would otherwise hang here before the check below.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) throw FileError(std::strerror(errno));
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        const int error = errno;
        ::close(descriptor);
        throw FileError(std::strerror(error));
    }
    // Devices, FIFOs and folders are no documents: /dev/zero would be read until memory runs out.
    if (!S_ISREG(info.st_mode)) {
        ::close(descriptor);
        throw FileError("not a regular file");
    }
    // One allocation of the file's size, then reads to its end; a file that grows meanwhile is read whole.
    std::string data(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t length = 0;
    char chunk[1 << 16];
    for (;;) {
        const bool intoData = length < data.size();
        char* into = intoData ? data.data() + length : chunk;
        const std::size_t room = intoData ? data.size() - length : sizeof chunk;
        const ssize_t got = ::read(descriptor, into, room);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(descriptor);
            throw FileError(std::strerror(error));
        }
        if (got == 0) break;
        if (!intoData) data.append(chunk, static_cast<std::size_t>(got));
        length += static_cast<std::size_t>(got);
    }
    ::close(descriptor);
    data.resize(length);
    return data;
}
