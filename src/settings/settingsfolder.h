#pragma once

#include <string>
#include <string_view>

// The folder that holds the configuration, filters and tags files: the given folder when there is one, else
// $TARVO_CONFIG_DIR, else $XDG_CONFIG_HOME/Tarvo, else ~/.config/Tarvo.
[[nodiscard]] std::string ResolveSettingsFolder(std::string_view configDir = {});

// Why a settings folder cannot be used: "" when it is a folder that can be searched, or when it does not exist yet
// (it is made on the first save); else the reason, such as "not a folder" or "Permission denied".
[[nodiscard]] std::string SettingsFolderProblem(const std::string& folder);

// The path of a settings file in a folder.
[[nodiscard]] std::string SettingsFilePath(const std::string& folder, std::string_view fileName);
