/*
 * Turns outline items into clipboard or drag data and reads such data back into items. On the way
 * out, BoundedOutlineText writes the text within the limit and MakeMimeData wraps it, with copies
 * of the items when they go without notes. On the way in, ReadMimeData takes the first form it
 * finds, in a fixed order, and HasItems tests for the same forms.
 */
#include "outline/outlinemimedata.h"

#include "outline/clipboarditems.h"

#include "data/outlineitem.h"
#include "data/textsink.h"
#include "interchange/clipboardforms.h"
#include "interchange/markdownreader.h"
#include "interchange/opmlreader.h"
#include "settings/configuration.h"

#include <QMimeData>

namespace outlinemime {

namespace {

// The view borrows the bytes. In ReadMimeData they are temporaries that last until the end of the
// return statement, so the view serves only during the reader's call.
std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

QString MimeType(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

std::optional<std::string> BoundedOutlineText(const std::vector<const COutlineItem*>& items, bool withNotes) {
    std::string text;
    {
        TextSink out([&text](std::string_view piece) {
            // Comparing with the room left cannot overflow, as text never grows past the limit:
            // with 60 MiB held, a 5 MiB piece is refused and a 4 MiB one still fits.
            if (piece.size() > kTextLimit - text.size()) return false;
            text += piece;
            return true;
        });
        for (const COutlineItem* item : items)
            item->WriteOutlineText(out, std::string(), withNotes);
        if (!out.Flush()) return std::nullopt;
    }
    return text;
}

std::unique_ptr<QMimeData> MakeMimeData(const std::vector<const COutlineItem*>& items, const std::string& text,
                                        bool withNotes, const CConfiguration& config) {
    // front() below needs an item, so an empty list takes the plain text way too.
    if (withNotes || items.empty()) {
        auto data = std::make_unique<QMimeData>();
        data->setText(QString::fromStdString(text));
        return data;
    }
    // The items are copied at once, as they stand; their forms are written when a program asks for them.
    return std::make_unique<CClipboardItems>(text, clipboardform::HoldCopies(items, config.NewItemColourIndex()),
                                             items.front()->GetTitle(), config.GetTags());
}

bool HasItems(const QMimeData& data) {
    return data.hasFormat(MimeType(clipboardform::kItemsMimeType)) ||
           data.hasFormat(MimeType(clipboardform::kOpmlMimeType)) ||
           data.hasFormat(MimeType(clipboardform::kMarkdownMimeType)) || (data.hasText() && !data.text().isEmpty());
}

std::unique_ptr<COutlineItem> ReadMimeData(const QMimeData& data, int* cell, std::string_view colourIndex) {
    const QString items = MimeType(clipboardform::kItemsMimeType);
    const QString opml = MimeType(clipboardform::kOpmlMimeType);
    const QString markdown = MimeType(clipboardform::kMarkdownMimeType);
    // A form that is present decides alone: when its reader raises, the later forms are not tried.
    if (data.hasFormat(items)) return clipboardform::ReadItems(View(data.data(items)), cell);
    if (data.hasFormat(opml)) return ReadOpml(View(data.data(opml)), cell, colourIndex);
    if (data.hasFormat(markdown)) return ReadMarkdown(View(data.data(markdown)), cell, colourIndex);
    if (!data.hasText() || data.text().isEmpty()) return nullptr;
    return clipboardform::ReadText(data.text().toStdString(), cell, colourIndex);
}

} // namespace outlinemime
