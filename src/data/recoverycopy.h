#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A recovery copy: an outline file in the recovery folder whose text begins, after the XML declaration, with a mark
// naming the document it copies. The loader passes the mark over, so a copy opens like any outline.
struct RecoveryCopy {
    std::string copyPath;
    std::string originalPath; // "" for a document that was never saved
};

// The folder of the copies inside a settings folder.
[[nodiscard]] std::string RecoveryFolder(const std::string& settingsFolder);
// Creates the folder (and the settings folder) when missing, readable by its owner only; raises FileError.
void MakeRecoveryFolder(const std::string& folder);
// A name in folder that no file has yet, readable by people browsing the folder: the original's name, then a
// part unique to this process and call.
[[nodiscard]] std::string NewRecoveryCopyPath(const std::string& folder, const std::string& originalPath);
// The text a copy begins with: the declaration and the mark.
[[nodiscard]] std::string RecoveryHeader(const std::string& originalPath);
// The path a copy names, or nothing when the file is not a recovery copy.
[[nodiscard]] std::optional<std::string> ReadRecoveryOriginal(const std::string& copyPath);
// Removes the temporary files of copies that a run ended before finishing, those last written before `before`
// (the start of this run, so that no copy being written now is touched); errors are passed over.
void RemoveUnfinishedCopies(const std::string& folder, std::filesystem::file_time_type before);
// The copies in folder, oldest first; other files are passed over and a missing folder has none.
[[nodiscard]] std::vector<RecoveryCopy> ListRecoveryCopies(const std::string& folder);
