// The outline view's two clipboards: outline text on the system clipboard, and the program-wide tree buffer.
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"
#include "outline/treebuffer.h"

#include "data/outlineitem.h"
#include "data/textsink.h"
#include "settings/configuration.h"

#include <QClipboard>
#include <QGuiApplication>

#include <new>
#include <optional>

namespace {

// The clipboard holds one string (twice over, as UTF-16 in Qt), so the text of a very deep or very large subtree,
// which can run to gigabytes, is refused instead of being built.
constexpr std::size_t kClipboardLimit = std::size_t{64} << 20;

// The outline text of item, or nothing when it would pass the limit.
std::optional<std::string> BoundedOutlineText(const COutlineItem& item, bool withNotes) {
    std::string text;
    {
        TextSink out([&text](std::string_view piece) {
            if (piece.size() > kClipboardLimit - text.size()) return false;
            text += piece;
            return true;
        });
        item.WriteOutlineText(out, std::string(), withNotes);
        if (!out.Flush()) return std::nullopt;
    }
    return text;
}

} // namespace

bool CTarvoView::CopyText(bool withNotes) {
    const COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    std::optional<std::string> text;
    try {
        text = BoundedOutlineText(*item, withNotes);
        if (text && !text->empty()) {
            if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(*text));
        }
    } catch (const std::bad_alloc&) {
        text.reset();
    }
    if (text) return true;
    const QString message = QStringLiteral("The outline text of \"%1\" is larger than the clipboard takes (%2 MB); "
                                           "nothing was copied. Export the document instead.")
                                .arg(QString::fromStdString(item->GetTitle()).left(80))
                                .arg(kClipboardLimit >> 20);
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
