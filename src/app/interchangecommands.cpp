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

#include <cstdio>
#include <exception>
#include <new>

namespace {

QString DialogFilterOf(const InterchangeFormat& format) {
    return QString::fromStdString(DialogFilter(format));
}

QStringList ExportFilters() {
    QStringList filters;
    for (const InterchangeFormat& format : InterchangeFormats())
        filters.append(DialogFilterOf(format));
    return filters;
}

const InterchangeFormat& FormatOfFilter(const QString& filter) {
    for (const InterchangeFormat& format : InterchangeFormats())
        if (filter == DialogFilterOf(format)) return format;
    return InterchangeFormats().front();
}

QString SuffixOf(const InterchangeFormat& format) {
    return QString::fromUtf8(format.extensions.front().data(),
                             static_cast<qsizetype>(format.extensions.front().size()));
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
            dialog.setDefaultSuffix(SuffixOf(FormatOfFilter(filter)));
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
    const QString filter =
        (QStringList{QStringLiteral("Outlines (%1)").arg(QString::fromStdString(AllExtensionPatterns()))} +
         ExportFilters())
            .join(QStringLiteral(";;"));
    const QString path = m_interchangeDialogs.chooseImportPath(this, filter);
    if (path.isEmpty()) return;
    const InterchangeFormat* format = FormatOfPath(path.toStdString());
    if (!format) {
        m_app.ShowMessage(QStringLiteral("Cannot import %1: only %2 files can be imported")
                              .arg(path, QString::fromStdString(FormatTitlesWithExtensions())));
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
    const InterchangeFormat& first = InterchangeFormats().front();
    QString filter = DialogFilterOf(first);
    const QString suggested = QDir(folder).filePath(base + QLatin1Char('.') + SuffixOf(first));
    QString path = m_interchangeDialogs.chooseExportPath(this, suggested, ExportFilters(), &filter);
    if (path.isEmpty()) return;
    const InterchangeFormat& format = FormatOfFilter(filter);
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + SuffixOf(format);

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
            ExportOutline(*doc.GetRoot(), format, options, out);
            return out.Flush();
        });
    } catch (const std::bad_alloc&) {
        m_app.ShowMessage(QStringLiteral("Cannot export %1: not enough memory").arg(path));
    } catch (const std::exception& error) {
        m_app.ShowMessage(QStringLiteral("Cannot export %1: %2").arg(path, ReasonOf(error)));
    }
    doc.UpdateModified();
}
