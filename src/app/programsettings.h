#pragma once

#include <QString>

#include <memory>

class QSettings;

// Where the program's own settings (the recent-file list and the like, not the configuration file) are kept.
struct CProgramSettingsPlace {
    // The settings folder: the given one, else $TARVO_CONFIG_DIR, else the per-user folder.
    QString folder;
    // True when the folder came from --config-dir or $TARVO_CONFIG_DIR: the program's settings then live in an
    // INI file inside it, so a test or a second profile never touches the user's own.
    bool isPrivate = false;
};

[[nodiscard]] CProgramSettingsPlace ResolveProgramSettingsPlace(const QString& configDir);

// The program's settings: "Tarvo.ini" in a private folder, else the user's "Local AppWizard-Generated
// Applications" / "Tarvo" settings.
[[nodiscard]] std::unique_ptr<QSettings> OpenProgramSettings(const CProgramSettingsPlace& place);
