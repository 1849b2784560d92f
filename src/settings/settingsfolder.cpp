/*
 * Picks the settings folder from the argument or the environment, tells why a folder cannot be
 * used, and builds file paths in it, without creating anything on disk.
 */
#include "settings/settingsfolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An unset variable and an empty one both give "", so either lets ResolveSettingsFolder go on to
// its next choice.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}
} // namespace

std::string ResolveSettingsFolder(std::string_view configDir) {
    if (!configDir.empty()) return std::string(configDir);
    if (std::string folder = Environment("TARVO_CONFIG_DIR"); !folder.empty()) return folder;
    // Relative XDG paths are to be ignored, as the base directory rules say.
    if (std::string base = Environment("XDG_CONFIG_HOME"); !base.empty() && base.front() == '/')
        return (std::filesystem::path(base) / "Tarvo").string();
    if (std::string home = Environment("HOME"); !home.empty())
        return (std::filesystem::path(home) / ".config" / "Tarvo").string();
    // Last resort without HOME: a relative path, which depends on the working directory.
    return (std::filesystem::path(".config") / "Tarvo").string();
}

std::string SettingsFolderProblem(const std::string& folder) {
    struct stat info {};
    // Only ENOENT means "not made yet"; other failures, such as a file where a parent folder
    // should be, are reported.
    if (::stat(folder.c_str(), &info) != 0) return errno == ENOENT ? std::string() : std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return "not a folder";
    // For a folder, X_OK asks for the right to reach files in it; reading and writing are not
    // tested.
    if (::access(folder.c_str(), X_OK) != 0) return std::strerror(errno);
    return {};
}

std::string SettingsFilePath(const std::string& folder, std::string_view fileName) {
    return (std::filesystem::path(folder) / fileName).string();
}
