/*
 * Collects bytes in a uniquely named file in the destination's folder, so that the final rename
 * stays within one folder. Write only records a failure in m_error; Check and Commit turn it into
 * a FileError, and Restart clears it. An open m_file means the text is still uncommitted: Commit
 * closes it and sets it to null, and the destructor discards whatever is still open.
 */
#include "data/stagedfile.h"

#include "data/xmlerror.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "plan.xml" gives ".", "/plan.xml" gives "/" and "/a/plan.xml" gives "/a".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ErrorText(const std::string& what, int error) {
    return what + " (" + std::strerror(error) + ")";
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened by now, so a folder that cannot be opened is not reported as
    // a failed commit.
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

StagedFile::StagedFile(std::string destination) : m_destination(std::move(destination)) {
    m_temporary = FolderOf(m_destination) + "/" + kStagedFilePrefix + "XXXXXX";
    // mkostemp replaces the XXXXXX in place, so m_temporary holds the real name from here on.
    const int descriptor = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (descriptor < 0) throw FileError(ErrorText("cannot create a file in " + FolderOf(m_destination), errno));
    ::fchmod(descriptor, S_IRUSR | S_IWUSR);
    m_file = ::fdopen(descriptor, "wb");
    if (!m_file) {
        const int error = errno;
        ::close(descriptor);
        ::unlink(m_temporary.c_str());
        throw FileError(ErrorText("cannot write " + m_temporary, error));
    }
}

StagedFile::~StagedFile() {
    if (!m_file) return;
    std::fclose(m_file);
    ::unlink(m_temporary.c_str());
}

void StagedFile::Write(const void* data, std::size_t size) {
    // After the first failure later writes are skipped, which keeps the errno that explains it.
    if (m_error == 0 && std::fwrite(data, 1, size, m_file) != size) m_error = errno ? errno : EIO;
}

void StagedFile::Check() const {
    if (m_error != 0) throw FileError(ErrorText("cannot write " + m_destination, m_error));
}

void StagedFile::Restart() {
    m_error = 0;
    // Bytes still in the stream's buffer would otherwise land in the emptied file later.
    // Truncating does not move the file position, so the rewind must follow.
    std::fflush(m_file);
    if (::ftruncate(::fileno(m_file), 0) != 0) m_error = errno;
    std::rewind(m_file);
}

void StagedFile::Commit() {
    if (!m_file) throw FileError("nothing left to commit for " + m_destination);
    int error = m_error;
    if (error == 0 && (std::fflush(m_file) != 0 || ::fsync(::fileno(m_file)) != 0)) error = errno;
    if (std::fclose(m_file) != 0 && error == 0) error = errno;
    // From here the destructor does nothing, so the failure path below removes the temporary file
    // itself.
    m_file = nullptr;
    const bool written = error == 0;
    if (written && ::rename(m_temporary.c_str(), m_destination.c_str()) == 0) {
        SyncFolder(FolderOf(m_destination));
        return;
    }
    // The rename's errno has to be taken before unlink can overwrite it.
    if (written) error = errno;
    ::unlink(m_temporary.c_str());
    throw FileError(ErrorText((written ? "cannot replace " : "cannot write ") + m_destination, error));
}
