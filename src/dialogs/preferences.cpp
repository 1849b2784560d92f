/*
 * Builds the Preferences sheet from three pages and runs it. The pages work on settings objects
 * fetched from the configuration, so those objects must outlive the sheet. Building is separate
 * from running, so a caller can have the sheet without entering its modal loop.
 */
#include "dialogs/preferences.h"

#include "dialogs/propcolumnspage.h"
#include "dialogs/propdocumentpage.h"
#include "dialogs/proptarvopage.h"
#include "dialogs/treepropsheet.h"
#include "settings/configuration.h"

std::unique_ptr<CTreePropSheet> MakePreferencesSheet(CConfiguration& configuration, const std::string& documentName,
                                                     QWidget* parent, PreferencesPage start) {
    // The accessors load the pages' fields from the stored settings; Cancel leaves them to be loaded afresh.
    CPropTarvo& app = *configuration.GetAppSettings();
    CPropDocument& document = *configuration.GetDocumentSettings(documentName);
    // The default entry comes back without its fields loaded; every entry shows its stored location.
    document.LoadRadioFields();
    // The columns belong to the document's settings, so both document pages follow the same
    // documentName.
    CPropColumns& columns = *document.GetColumns();

    auto sheet = std::make_unique<CTreePropSheet>(QStringLiteral("Preferences"), parent);
    sheet->SetEmptyPageText(QStringLiteral("Please select a child item of '%s'."));
    auto* properties = new CPropDocumentPage(document);
    auto* showColumns = new CPropColumnsPage(columns);
    auto* tarvo = new CPropTarvoPage(app);
    sheet->AddPage(properties);
    sheet->AddPage(showColumns);
    sheet->AddPage(tarvo);
    // Done after the pages are added, since the active page is picked from those in the sheet.
    switch (start) {
    case PreferencesPage::kProperties:
        sheet->SetActivePage(properties);
        break;
    case PreferencesPage::kShowColumns:
        sheet->SetActivePage(showColumns);
        break;
    case PreferencesPage::kTarvo:
        sheet->SetActivePage(tarvo);
        break;
    }
    return sheet;
}

bool ShowPreferences(CConfiguration& configuration, const std::string& documentName, QWidget* parent,
                     PreferencesPage start) {
    const auto sheet = MakePreferencesSheet(configuration, documentName, parent, start);
    // Anything but OK leaves before the configuration is noted as changed, so no write is
    // requested after Cancel.
    if (sheet->exec() != QDialog::Accepted) return false;
    configuration.NoteChanged(SettingsFile::kConfiguration, SettingsWrite::kNow);
    return true;
}
