// The outline view's printing: the subtree it shows, through the print dialog or the preview.
#include "outline/outlinectrl.h"
#include "outline/tarvoview.h"

#include "settings/configuration.h"
#include "settings/propdocument.h"

CViewPrinter::Source CTarvoView::PreparePrinting() {
    COutlineCtrl* ctrl = GetOutlineCtrl();
    OnDraw();
    // What is still in the rows and editors belongs in the printout.
    ctrl->EndEditing();
    ctrl->CommitRows();
    m_doc->UpdateModified();
    // The program's title at the left of the title band, the document's (after any Save As) at the right.
    m_printer.SetTitles("Tarvo", m_doc->GetTitle().toStdString());
    const CPropDocument* settings = ctrl->GetDocumentSettings();
    return {TopItem(), settings ? &settings->Columns() : nullptr, m_config.AppSettings().GetDateFormat()};
}

void CTarvoView::OnFilePrint(QPrinter& printer) {
    if (!GetOutlineCtrl() || !m_doc || !m_doc->GetRoot()) return;
    m_printer.Print(this, printer, PreparePrinting());
}

void CTarvoView::OnFilePrintPreview(QPrinter& printer) {
    if (!GetOutlineCtrl() || !m_doc || !m_doc->GetRoot()) return;
    m_printer.Preview(this, printer, PreparePrinting());
}
