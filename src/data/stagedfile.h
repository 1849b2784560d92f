#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A file written under a temporary name beside its destination and put in place by one rename, so that the
// destination always holds either what it held before or the whole new text. Only its owner may read it (0600):
// it is meant for copies of the user's work. Nothing of it is left behind unless it was committed.
// How the temporary files begin: hidden, and known for what they are.
inline constexpr const char* kStagedFilePrefix = ".tarvo-stage-";

class StagedFile {
public:
    // Creates the temporary file; raises FileError.
    explicit StagedFile(std::string destination);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Appends bytes; a failure is reported by the next Check or Commit.
    void Write(const void* data, std::size_t size);
    // Raises FileError when a write has failed.
    void Check() const;
    // Empties the file for a fresh start.
    void Restart();
    // Flushes the text to disk, renames it over the destination and flushes the folder; raises FileError and
    // leaves the destination as it was on failure. Touches nothing but the file, so any thread may run it.
    void Commit();

    [[nodiscard]] const std::string& Destination() const { return m_destination; }

private:
    std::string m_destination;
    std::string m_temporary;
    std::FILE* m_file = nullptr;
    int m_error = 0; // errno of the first failed write
};
