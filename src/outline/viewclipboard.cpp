// The outline view's two clipboards: the system clipboard, which carries the outline text beside Tarvo's own form of
// the copied items and OPML, and the program-wide tree buffer.
#include "outline/outlinectrl.h"
#include "outline/outlinemimedata.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"
#include "outline/treebuffer.h"

#include "calendar/itemidentity.h"
#include "data/outlineitem.h"
#include "settings/configuration.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <exception>
#include <new>
#include <optional>
#include <vector>

void CTarvoView::PutOnClipboard(const std::vector<const COutlineItem*>& items, const std::string& text,
                                bool withNotes) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->setMimeData(outlinemime::MakeMimeData(items, text, withNotes, m_config).release());
}

bool CTarvoView::CopyText(bool withNotes) {
    const std::vector<const COutlineItem*> items = SelectedTopItems();
    const COutlineItem* item = items.front();
    BeginCommand();
    std::optional<std::string> text;
    try {
        text = outlinemime::BoundedOutlineText(items, withNotes);
        if (text && !text->empty()) PutOnClipboard(items, *text, withNotes);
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
    if (CopyText(/*withNotes=*/false)) RemoveSelectedItems();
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
    std::vector<COutlineItem*> tops;
    for (const xml_item::Ptr& top : pasted->Children())
        tops.push_back(static_cast<COutlineItem*>(top.get()));
    ClearPastedIds(tops);
    while (!pasted->Children().empty()) {
        xml_item::Ptr top = pasted->RemoveAt(0, /*isProperty=*/false, /*destroy=*/false);
        item->InsertChild(std::move(top), xml_item::kAppend, nullptr);
    }
    // The pasted items are in sight, as a new child is.
    item->SetExpanded(true);
    EndCommand(/*changed=*/true, item);
}

void CTarvoView::OnCopyTree() {
    const std::vector<const COutlineItem*> items = SelectedTopItems();
    BeginCommand();
    m_treeBuffer.SetTreeBuffer(items, m_config.NewItemColourIndex());
}

void CTarvoView::OnCutTree() {
    OnCopyTree();
    RemoveSelectedItems();
}

void CTarvoView::OnPasteTree() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    item->NormalizeExpansion();
    item->SetPositionDirty();
    // Every copied subtree, in the order they were copied.
    std::vector<std::unique_ptr<COutlineItem>> copies = m_treeBuffer.GetTreeBufferCopies();
    std::vector<COutlineItem*> tops;
    for (const std::unique_ptr<COutlineItem>& copy : copies)
        tops.push_back(copy.get());
    ClearPastedIds(tops);
    for (std::unique_ptr<COutlineItem>& copy : copies)
        item->InsertChild(std::move(copy), xml_item::kAppend, nullptr);
    if (!copies.empty()) item->SetExpanded(true);
    EndCommand(/*changed=*/true, item);
}
