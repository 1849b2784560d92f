// The outline view's two clipboards: the system clipboard, which carries the outline text beside Tarvo's own form of
// the copied items and OPML, and the program-wide tree buffer.
#include "outline/clipboarditems.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"
#include "outline/treebuffer.h"

#include "data/outlineitem.h"
#include "data/textsink.h"
#include "interchange/clipboardforms.h"
#include "interchange/opmlreader.h"
#include "settings/configuration.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <exception>

namespace {

QString MimeType(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The items of the clipboard's best form under a root bound to cell: Tarvo's own, then OPML, then plain text.
// Null when the clipboard holds nothing to paste; raises when the form it holds cannot be read, so that nothing
// of it is pasted.
std::unique_ptr<COutlineItem> ReadClipboard(const QMimeData& data, int* cell, std::string_view colourIndex) {
    const QString items = MimeType(clipboardform::kItemsMimeType);
    const QString opml = MimeType(clipboardform::kOpmlMimeType);
    if (data.hasFormat(items)) return clipboardform::ReadItems(View(data.data(items)), cell);
    if (data.hasFormat(opml)) return ReadOpml(View(data.data(opml)), cell, colourIndex);
    if (!data.hasText() || data.text().isEmpty()) return nullptr;
    return clipboardform::ReadText(data.text().toStdString(), cell, colourIndex);
}

} // namespace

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

void CTarvoView::PutOnClipboard(const COutlineItem& item, const std::string& text, bool withNotes) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    // Copy with notes is text for other programs, each note a line of it; the others move the items whole, their
    // forms written from a copy of them when asked for.
    if (withNotes) {
        auto data = std::make_unique<QMimeData>();
        data->setText(QString::fromStdString(text));
        clipboard->setMimeData(data.release());
        return;
    }
    clipboard->setMimeData(new CClipboardItems(text, clipboardform::HoldCopy(item, m_config.NewItemColourIndex()),
                                               item.GetTitle(), m_config.GetTags()));
}

bool CTarvoView::CopyText(bool withNotes) {
    const COutlineItem* item = GetOutlineCtrl()->GetSelectedOutlineItem();
    BeginCommand();
    std::optional<std::string> text;
    try {
        text = BoundedOutlineText(*item, withNotes);
        if (text && !text->empty()) PutOnClipboard(*item, *text, withNotes);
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
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    BeginCommand();
    if (!data) return;
    int cell = 0;
    std::unique_ptr<COutlineItem> pasted;
    try {
        pasted = ReadClipboard(*data, &cell, m_config.NewItemColourIndex());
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
