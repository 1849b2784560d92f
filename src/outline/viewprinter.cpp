/*
 * Runs printing, preview and page setup through modal dialogs that all work on the caller's
 * printer. Print and the preview both end in PrintTo, which hands the shared layout and the
 * source's subtree, columns and date format to PrintOutline and shows the reason in a warning if
 * that fails.
 */
#include "outline/viewprinter.h"

#include "outline/printoutline.h"

#include <QApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

void CViewPrinter::SetTitles(std::string applicationTitle, std::string documentTitle) {
    m_layout.SetTitles(std::move(applicationTitle), std::move(documentTitle));
}

bool CViewPrinter::PrintTo(QWidget* parent, QPrinter& printer, const Source& source) {
    if (!source.top) return false;
    // Set again for each printout, so a changed font is followed; without a parent the
    // application's font stands in.
    m_layout.SetScreenFont(parent ? parent->font() : QApplication::font());
    std::string reason;
    if (PrintOutline(m_layout, *source.top, source.columns, source.dateFormat, printer, &reason)) return true;
    QMessageBox::warning(parent, QApplication::applicationDisplayName(),
                         QStringLiteral("Cannot print: %1").arg(QString::fromStdString(reason)));
    return false;
}

bool CViewPrinter::Print(QWidget* parent, QPrinter& printer, const Source& source) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // Accepting stores the user's choices in the printer, which PrintTo then draws on.
    if (dialog.exec() != QDialog::Accepted) return false;
    return PrintTo(parent, printer, source);
}

void CViewPrinter::Preview(QWidget* parent, QPrinter& printer, const Source& source) {
    // The preview shows every page, whatever range the last print asked for.
    printer.setPrintRange(QPrinter::AllPages);
    QPrintPreviewDialog dialog(&printer, parent);
    // The preview may ask for painting several times, but only while exec runs, so holding source
    // by reference is enough.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this, parent, &source](QPrinter* target) { PrintTo(parent, *target, source); });
    dialog.exec();
}

bool CViewPrinter::PageSetup(QWidget* parent, QPrinter& printer) {
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
