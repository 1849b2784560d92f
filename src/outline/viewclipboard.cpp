// The outline view's two clipboards: outline text on the system clipboard, and the program-wide tree buffer.
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"
#include "outline/treebuffer.h"

#include "data/outlineitem.h"
#include "settings/configuration.h"

#include <QClipboard>
#include <QGuiApplication>

void CTarvoView::CopyText(bool withNotes) {
    const COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    std::string text;
    item->BuildOutlineText(text, std::string(), withNotes);
    if (text.empty()) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

void CTarvoView::OnCopy() {
    CopyText(/*withNotes=*/false);
}

void CTarvoView::OnCopyWithNotes() {
    CopyText(/*withNotes=*/true);
}

void CTarvoView::OnCut() {
    CopyText(/*withNotes=*/false);
    RemoveSelectedItem();
}

void CTarvoView::OnPaste() {
    COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    BeginCommand();
    if (text.isEmpty()) return;
    item->AddItemsFromText(text.toStdString(), m_config.NewItemColourIndex());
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
