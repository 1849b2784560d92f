// Import and Export of the File menu: other formats in as new documents, the active document out.
#include "app/interchangecommands.h"

#include "app/childframe.h"
#include "app/mainframe.h"
#include "app/tarvoapp.h"
#include "data/outlineitem.h"
#include "data/safefile.h"
#include "data/textsink.h"
#include "interchange/interchange.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "settings/configuration.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <array>
#include <cstdio>
#include <exception>
#include <new>

namespace {

struct ExportChoice {
    InterchangeFormat format;
    const char* filter;
    const char* suffix; // added to a name that has none
};

constexpr std::array<ExportChoice, 3> kExportChoices{{
    {InterchangeFormat::kOpml, "OPML Files (*.opml)", "opml"},
    {InterchangeFormat::kMarkdown, "Markdown Files (*.md *.markdown)", "md"},
    {InterchangeFormat::kText, "Outline Text Files (*.txt)", "txt"},
}};

QStringList ExportFilters() {
    QStringList filters;
    for (const ExportChoice& choice : kExportChoices)
        filters.append(QString::fromLatin1(choice.filter));
    return filters;
}

const ExportChoice& ChoiceOfFilter(const QString& filter) {
    for (const ExportChoice& choice : kExportChoices)
        if (filter == QLatin1String(choice.filter)) return choice;
    return kExportChoices.front();
}

QString ReasonOf(const std::exception& error) {
    return QString::fromStdString(error.what());
}

} // namespace

InterchangeDialogs DefaultInterchangeDialogs() {
    InterchangeDialogs dialogs;
    dialogs.chooseImportPath = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Import"), QString(), filter);
    };
    dialogs.chooseExportPath = [](QWidget* parent, const QString& suggestedPath, const QStringList& filters,
                                  QString* selectedFilter) {
        QFileDialog dialog(parent, QStringLiteral("Export"));
        // Qt's own dialog adds the chosen filter's extension before it asks about an existing file, so the
        // question is always about the file that is then written.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(filters);
        const auto follow = [&dialog](const QString& filter) {
            dialog.setDefaultSuffix(QString::fromLatin1(ChoiceOfFilter(filter).suffix));
        };
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
        dialog.selectNameFilter(*selectedFilter);
        follow(*selectedFilter);
        dialog.setDirectory(QFileInfo(suggestedPath).absolutePath());
        dialog.selectFile(QFileInfo(suggestedPath).fileName());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        *selectedFilter = dialog.selectedNameFilter();
        return dialog.selectedFiles().front();
    };
    return dialogs;
}

void CMainFrame::OnFileImport() {
    const QString filter = QStringLiteral("Outlines (*.opml *.md *.markdown *.txt);;OPML Files (*.opml);;"
                                          "Markdown Files (*.md *.markdown);;Outline Text Files (*.txt)");
    const QString path = m_interchangeDialogs.chooseImportPath(this, filter);
    if (path.isEmpty()) return;
    const auto format = FormatOfPath(path.toStdString());
    if (!format) {
        m_app.ShowMessage(QStringLiteral("Cannot import %1: only OPML (.opml), Markdown (.md, .markdown) and outline "
                                         "text (.txt) files can be imported")
                              .arg(path));
        return;
    }
    // The document owns the cell; the outline is bound to it when the document takes it.
    int cell = 0;
    std::unique_ptr<COutlineItem> root;
    try {
        // Items keep the colours their file gives, the others the default: the colour last picked is for new
        // items typed in, and the same file imports the same way here and with --import.
        root = ImportOutline(ReadWholeFile(path.toStdString()), *format, &cell, COutlineItem::kDefaultColourIndex);
    } catch (const std::exception& error) {
        m_app.ShowMessage(QStringLiteral("Cannot import %1: %2").arg(path, ReasonOf(error)));
        return;
    }
    m_app.NewDocument(std::move(root), QFileInfo(path).completeBaseName());
}

void CMainFrame::OnFileExport() {
    CChildFrame* child = ActiveChildFrame();
    if (!child) return;
    CTarvoDoc& doc = child->GetDocument();
    const QString base = QFileInfo(doc.GetTitle()).completeBaseName();
    const QString folder = doc.GetPathName().isEmpty() ? QDir::currentPath() : QFileInfo(doc.GetPathName()).path();
    QString filter = QString::fromLatin1(kExportChoices.front().filter);
    const QString suggested =
        QDir(folder).filePath(base + QLatin1Char('.') + QString::fromLatin1(kExportChoices.front().suffix));
    QString path = m_interchangeDialogs.chooseExportPath(this, suggested, ExportFilters(), &filter);
    if (path.isEmpty()) return;
    const ExportChoice& choice = ChoiceOfFilter(filter);
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + QString::fromLatin1(choice.suffix);

    // What is still open in a cell editor or typed into the note pane belongs to the export too, as to a save.
    if (COutlineCtrl* ctrl = doc.GetOutlineCtrl()) {
        ctrl->EndEditing();
        ctrl->StoreNote();
        ctrl->CommitRows();
    }
    ExportOptions options;
    options.title = base.toStdString();
    options.tags = &m_configuration.GetTags();
    try {
        // Streamed into the file: the text of a deep outline can be far larger than memory.
        WriteFileAtomically(path.toStdString(), [&](std::FILE* file) {
            TextSink out([file](std::string_view piece) {
                return std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
            });
            ExportOutline(*doc.GetRoot(), choice.format, options, out);
            return out.Flush();
        });
    } catch (const std::bad_alloc&) {
        m_app.ShowMessage(QStringLiteral("Cannot export %1: not enough memory").arg(path));
    } catch (const std::exception& error) {
        m_app.ShowMessage(QStringLiteral("Cannot export %1: %2").arg(path, ReasonOf(error)));
    }
    doc.UpdateModified();
}
