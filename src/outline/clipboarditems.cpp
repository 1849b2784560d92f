/*
 * Offers one set of copied items as plain text, as Tarvo's own form and as OPML. formats() is the
 * one list of types, hasFormat() searches it, and retrieveData() makes the form asked for and
 * keeps it in a mutable member, so later requests are answered without writing it again.
 */
#include "outline/clipboarditems.h"
#include "outline/outlinemimedata.h"

#include "data/backgrounddisposal.h"
#include "interchange/clipboardforms.h"
#include "interchange/opmlwriter.h"

namespace {

QByteArray Bytes(const std::string& text) {
    // The explicit length keeps the whole string, even past a NUL.
    return {text.data(), static_cast<qsizetype>(text.size())};
}

const QString& PlainTextType() {
    static const QString type = QStringLiteral("text/plain");
    return type;
}

} // namespace

CClipboardItems::CClipboardItems(std::string text, std::unique_ptr<COutlineItem> holder, std::string title,
                                 CTagVocabulary tags)
    : m_text(std::move(text)), m_holder(std::move(holder)), m_title(std::move(title)), m_tags(std::move(tags)) {}

CClipboardItems::~CClipboardItems() {
    // The copy is reached by nothing else; a large one is freed without holding up the next copy.
    BackgroundDisposal::Dispose(std::move(m_holder));
}

QStringList CClipboardItems::formats() const {
    // A type added here needs its own branch in retrieveData.
    return {PlainTextType(), outlinemime::MimeType(clipboardform::kItemsMimeType), outlinemime::MimeType(clipboardform::kOpmlMimeType)};
}

bool CClipboardItems::hasFormat(const QString& mimeType) const {
    return formats().contains(mimeType);
}

QVariant CClipboardItems::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType == PlainTextType()) {
        if (!m_plainText) m_plainText = QString::fromStdString(m_text);
        // A request for bytes gets UTF-8; for another type the string itself is returned.
        if (type.id() == QMetaType::QByteArray) return m_plainText->toUtf8();
        return *m_plainText;
    }
    if (mimeType == outlinemime::MimeType(clipboardform::kItemsMimeType)) {
        if (!m_items) m_items = Bytes(clipboardform::WriteItems(*m_holder));
        return *m_items;
    }
    if (mimeType == outlinemime::MimeType(clipboardform::kOpmlMimeType)) {
        if (!m_opml) {
            std::string opml;
            // The tags are passed so that OPML carries their names beside the identifiers.
            WriteOpml(*m_holder, {m_title, &m_tags}, opml);
            m_opml = Bytes(opml);
        }
        return *m_opml;
    }
    // An invalid QVariant means that the type is not offered.
    return {};
}
