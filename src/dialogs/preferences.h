#pragma once

#include <memory>
#include <string>

class CConfiguration;
class CTreePropSheet;
class QWidget;

// The page the Preferences sheet opens on.
enum class PreferencesPage { kProperties, kShowColumns, kTarvo };

// Runs the Preferences sheet for a document's settings (an empty name means the active document) and the
// application's. True when it was closed with OK and the pages' settings were stored; the caller then applies
// the columns to the outline.
// The sheet ShowPreferences runs, built and turned to its first page but not yet shown.
[[nodiscard]] std::unique_ptr<CTreePropSheet> MakePreferencesSheet(CConfiguration& configuration,
                                                                   const std::string& documentName, QWidget* parent,
                                                                   PreferencesPage start);

bool ShowPreferences(CConfiguration& configuration, const std::string& documentName, QWidget* parent = nullptr,
                     PreferencesPage start = PreferencesPage::kShowColumns);
