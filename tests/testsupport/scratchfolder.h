#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// A fresh folder under the temporary directory, removed with everything in it when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "tarvo-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::string& Path() const { return m_path; }
    [[nodiscard]] std::string Path(const std::string& name) const { return m_path + "/" + name; }
    // Writes bytes to name inside the folder and returns the file's path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Writes bytes to any path.
    static void WriteTo(const std::string& path, const std::string& bytes);
    [[nodiscard]] std::size_t EntryCount() const;

private:
    std::string m_path;
};

// The whole content of a file; empty when it cannot be read.
[[nodiscard]] std::string ReadFile(const std::string& path);

} // namespace testsupport
