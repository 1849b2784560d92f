#include "data/safefile.h"

#include "data/xmlerror.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode the replaced file had, or what a new file would get.
mode_t ModeFor(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void WriteFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& writer) {
    std::string temporary = FolderOf(path) + "/.tarvo-save-XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) throw FileError(SystemErrorText("cannot create a temporary file beside it"));
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        const int error = errno;
        ::close(descriptor);
        ::unlink(temporary.c_str());
        errno = error;
        throw FileError(SystemErrorText("cannot write"));
    }
    bool ok = writer(file);
    ok = ok && std::fflush(file) == 0 && ::fchmod(descriptor, ModeFor(path)) == 0 && ::fsync(descriptor) == 0;
    const int error = errno;
    ok = std::fclose(file) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return;
    const int failure = ok ? errno : (error ? error : EIO);
    ::unlink(temporary.c_str());
    errno = failure;
    throw FileError(SystemErrorText(ok ? "cannot replace the file" : "cannot write"));
}

std::string ReadWholeFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw FileError(std::strerror(errno));
    // One allocation of the file's size, then one read; a file that grows meanwhile is read to its end.
    std::string data;
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode))
        data.resize(static_cast<std::size_t>(info.st_size));
    std::size_t length = std::fread(data.data(), 1, data.size(), file);
    data.resize(length);
    char chunk[1 << 16];
    std::size_t got = 0;
    while (!std::ferror(file) && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        data.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        throw FileError(std::strerror(error));
    }
    return data;
}
