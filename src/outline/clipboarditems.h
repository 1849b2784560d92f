#pragma once

#include "data/outlineitem.h"
#include "data/tagvocabulary.h"

#include <QMimeData>

#include <memory>
#include <optional>
#include <string>

// What Copy and Cut put on the clipboard, and a drag carries: the outline text, Tarvo's own form of the items and OPML. Only the text
// is made at once; the other forms are written from a copy of the items when a program first asks for them, so a
// copy costs what is pasted rather than every form of it.
class CClipboardItems final : public QMimeData {
    Q_OBJECT

public:
    // holder is a root whose children are the copied items (clipboardform::HoldCopies); title heads the OPML form.
    CClipboardItems(std::string text, std::unique_ptr<COutlineItem> holder, std::string title, CTagVocabulary tags);
    ~CClipboardItems() override;

    [[nodiscard]] bool hasFormat(const QString& mimeType) const override;
    [[nodiscard]] QStringList formats() const override;

protected:
    [[nodiscard]] QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::string m_text;
    std::unique_ptr<COutlineItem> m_holder;
    std::string m_title;
    CTagVocabulary m_tags;
    // Each form once written, for the next program that asks.
    mutable std::optional<QString> m_plainText;
    mutable std::optional<QByteArray> m_items;
    mutable std::optional<QByteArray> m_opml;
};
