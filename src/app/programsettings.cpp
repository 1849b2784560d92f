/*
 * Decides where the program's settings live and opens them there: the place resolved first tells
 * the opening step whether to use an INI file or the platform's native store.
 */
#include "app/programsettings.h"

#include "settings/settingsfolder.h"

#include <QDir>
#include <QSettings>

namespace {
constexpr const char* kOrganisation = "Local AppWizard-Generated Applications";
constexpr const char* kApplication = "Tarvo";
} // namespace

CProgramSettingsPlace ResolveProgramSettingsPlace(const QString& configDir) {
    CProgramSettingsPlace place;
    // With no configDir, a TARVO_CONFIG_DIR set to nothing counts as unset.
    place.isPrivate = !configDir.isEmpty() || !qEnvironmentVariableIsEmpty("TARVO_CONFIG_DIR");
    place.folder = QString::fromStdString(ResolveSettingsFolder(configDir.toStdString()));
    return place;
}

std::unique_ptr<QSettings> OpenProgramSettings(const CProgramSettingsPlace& place) {
    if (place.isPrivate)
        return std::make_unique<QSettings>(QDir(place.folder).filePath("Tarvo.ini"), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
}
