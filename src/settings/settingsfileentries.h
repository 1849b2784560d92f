#pragma once

#include "data/xmlitem.h"
#include "settings/settingsmerge.h"

#include <functional>
#include <memory>

// The settings files as entries for the merge, and back. The configuration file: each attribute of the
// application entry, its OpenFile list as one entry, and each document entry by its title. The filters file: each
// attribute of the root filter and each filter by its name, with its conditions.
// written, when given, says which document entries are part of the file.
[[nodiscard]] SettingsEntries ConfigurationEntries(const xml_item& top,
                                                   const std::function<bool(const xml_item&)>& written = {});
[[nodiscard]] std::unique_ptr<xml_item> ConfigurationElement(const SettingsEntries& entries);
[[nodiscard]] SettingsEntries FilterEntries(const xml_item& root);
[[nodiscard]] std::unique_ptr<xml_item> FiltersElement(const SettingsEntries& entries);
