#pragma once

#include <string>

class CConfiguration;
class QWidget;

// The page the Preferences sheet opens on.
enum class PreferencesPage { kProperties, kShowColumns, kTarvo };

// Runs the Preferences sheet for a document's settings (an empty name means the active document) and the
// application's. True when it was closed with OK and the pages' settings were stored; the caller then applies
// the columns to the outline.
bool ShowPreferences(CConfiguration& configuration, const std::string& documentName, QWidget* parent = nullptr,
                     PreferencesPage start = PreferencesPage::kShowColumns);
