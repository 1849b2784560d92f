// The outline view's two clipboards: the system clipboard, which carries the outline text beside Tarvo's own form of
// the copied items and OPML, and the program-wide tree buffer.
#include "outline/outlinectrl.h"
#include "outline/outlinemimedata.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"
#include "outline/treebuffer.h"

#include "data/outlineitem.h"
#include "settings/configuration.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <exception>
#include <new>
#include <optional>

void CTarvoView::PutOnClipboard(const COutlineItem& item, const std::string& text, bool withNotes) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->setMimeData(outlinemime::MakeMimeData({&item}, text, withNotes, m_config).release());
}

bool CTarvoView::CopyText(bool withNotes) {
    const COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    std::optional<std::string> text;
    try {
        text = outlinemime::BoundedOutlineText({item}, withNotes);
        if (text && !text->empty()) PutOnClipboard(*item, *text, withNotes);
    } catch (const std::bad_alloc&) {
        text.reset();
    }
    if (text) return true;
    const QString message = QStringLiteral("The outline text of \"%1\" is larger than the clipboard takes (%2 MB); "
                                           "nothing was copied. Export the document instead.")
                                .arg(QString::fromStdString(item->GetTitle()).left(80))
                                .arg(outlinemime::kTextLimit >> 20);
    if (m_doc) m_doc->GetPrompts().showError(this, message);
    return false;
}

void CTarvoView::OnCopy() {
    CopyText(/*withNotes=*/false);
}

void CTarvoView::OnCopyWithNotes() {
    CopyText(/*withNotes=*/true);
}

void CTarvoView::OnCut() {
    // An item whose text was not copied stays where it is.
    if (CopyText(/*withNotes=*/false)) RemoveSelectedItem();
}

void CTarvoView::OnPaste() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    BeginCommand();
    if (!data) return;
    int cell = 0;
    std::unique_ptr<COutlineItem> pasted;
    try {
        pasted = outlinemime::ReadMimeData(*data, &cell, m_config.NewItemColourIndex());
    } catch (const std::exception& error) {
        // Whatever put it there, data that cannot be read adds nothing, and the user is told why.
        emit StatusReported(tr("Cannot paste: %1").arg(QString::fromStdString(error.what())));
        return;
    }
    if (!pasted || pasted->Children().empty()) return;
    while (!pasted->Children().empty()) {
        xml_item::Ptr top = pasted->RemoveAt(0, /*isProperty=*/false, /*destroy=*/false);
        item->InsertChild(std::move(top), xml_item::kAppend, nullptr);
    }
    // The pasted items are in sight, as a new child is.
    item->SetExpanded(true);
    EndCommand(/*changed=*/true, item);
}

void CTarvoView::OnCopyTree() {
    const COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    m_treeBuffer.SetTreeBuffer(*item, m_config.NewItemColourIndex());
}

void CTarvoView::OnCutTree() {
    OnCopyTree();
    RemoveSelectedItem();
}

void CTarvoView::OnPasteTree() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    item->NormalizeExpansion();
    item->SetPositionDirty();
    if (std::unique_ptr<COutlineItem> copy = m_treeBuffer.GetTreeBufferCopy()) {
        item->InsertChild(std::move(copy), xml_item::kAppend, nullptr);
        item->SetExpanded(true);
    }
    EndCommand(/*changed=*/true, item);
}
