#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The file dialogs of Import and Export; tests replace them.
struct InterchangeDialogs {
    // The file to import, empty when the dialog was cancelled.
    std::function<QString(QWidget* parent, const QString& filter)> chooseImportPath;
    // The file to export to, empty when cancelled. The dialog asks before it accepts an existing file;
    // selectedFilter names the filter the user chose, one of filters.
    std::function<QString(QWidget* parent, const QString& suggestedPath, const QStringList& filters,
                          QString* selectedFilter)>
        chooseExportPath;
};
[[nodiscard]] InterchangeDialogs DefaultInterchangeDialogs();
