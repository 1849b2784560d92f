/*
 * Paints and runs the pane in which an outline item's note is edited. The constructor hands its
 * editor to the document, from which CTarvoView::OnDraw passes it to the outline control; that
 * control names the item the note belongs to. Typed text goes back through StoreNote, when the
 * editor loses focus or the shortcut returns to the outline, and becomes a history step. Document
 * and control are looked up at each use, since either may be missing.
 */
#include "outline/tarvonoteview.h"

#include "outline/documenthistory.h"
#include "outline/noteeditor.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "treelist/appearance.h"

#include "data/outlineitem.h"
#include "settings/configuration.h"
#include "settings/propdocument.h"

#include <QAction>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QPlainTextEdit>

CTarvoNoteView::CTarvoNoteView(CTarvoDoc& doc, QWidget* parent) : QWidget(parent), m_doc(&doc) {
    setObjectName(QStringLiteral("CTarvoNoteView"));
    // The caption is painted; readers hear it as the pane's name.
    setAccessibleName(QString::fromLatin1(kCaption).trimmed().remove(QLatin1Char(':')));
    m_editor = new CNoteEditor(this);
    m_editor->setObjectName(QStringLiteral("NoteEditor"));
    m_editor->setAccessibleName(tr("Note"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    UpdateEditorColours();
    m_editor->installEventFilter(this);
    setFocusProxy(m_editor);
    doc.SetNoteEditor(m_editor);

    m_focusOutline = new QAction(this);
    m_focusOutline->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Shift+F8")));
    // The focus sits in the editor, a child of the pane, so a shortcut bound to the pane widget
    // alone would not fire.
    m_focusOutline->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_focusOutline, &QAction::triggered, this, &CTarvoNoteView::OnFocusOutline);
    addAction(m_focusOutline);
}

CTarvoNoteView::~CTarvoNoteView() {
    // A later window may have registered its own editor with the document by now, so the entry is
    // cleared only while it still names this one.
    if (m_doc && m_doc->GetNoteEditor() == m_editor) m_doc->SetNoteEditor(nullptr);
    if (COutlineCtrl* ctrl = m_doc ? m_doc->GetOutlineCtrl() : nullptr) {
        if (ctrl->GetNoteEditor() == m_editor) ctrl->SetNoteEditor(nullptr);
    }
}

void CTarvoNoteView::StoreNote() {
    COutlineCtrl* ctrl = m_doc ? m_doc->GetOutlineCtrl() : nullptr;
    if (!ctrl || !m_editor->document()->isModified()) return;
    // The text belongs to the item whose note the editor shows, which is the selected row's item.
    COutlineItem* item = ctrl->GetNoteItem();
    if (!item || item->IsRoot() || item->HasLink()) return;
    const std::string text = m_editor->toPlainText().toStdString();
    // Cleared before the comparison, so text typed and then changed back is not read out again at
    // the next focus loss.
    m_editor->document()->setModified(false);
    if (text == item->GetNote()) return;
    // Opened before SetNote so that the change falls within the step, which lasts to the end of
    // the function.
    const CHistoryStep step(m_doc->GetHistory(), tr("Note"));
    item->SetNote(text);
    // UpdateModified only looks at the dirty cell, so the item has to write it first.
    item->SetDirty(1);
    m_doc->UpdateModified();
}

void CTarvoNoteView::OnFocusOutline() {
    // Stored before the signal even if the focus does not move. The focus loss that setFocus
    // causes calls StoreNote again, which finds nothing left to store.
    StoreNote();
    if (COutlineCtrl* ctrl = m_doc ? m_doc->GetOutlineCtrl() : nullptr) ctrl->setFocus(Qt::OtherFocusReason);
    emit OutlineFocusRequested();
}

void CTarvoNoteView::StorePaneSize() {
    const COutlineCtrl* ctrl = m_doc ? m_doc->GetOutlineCtrl() : nullptr;
    CPropDocument* settings = ctrl ? ctrl->GetDocumentSettings() : nullptr;
    if (!settings) return;
    settings->SetNoteViewHeight(height());
    settings->SetNoteViewWidth(width());
    m_doc->GetConfig().NoteChanged(SettingsFile::kConfiguration, SettingsWrite::kSoon);
}

void CTarvoNoteView::UpdateEditorColours() {
    // Starts from the pane's palette, not the editor's, so a text colour adjusted for an earlier
    // base is not carried over.
    QPalette colours = palette();
    // fromRgb ignores the alpha byte, which is 0 in both constants, so the base is opaque.
    const QColor base = QColor::fromRgb(IsDarkPalette(colours) ? kDarkNoteBase : kLightNoteBase);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, base);
        // The pane's own text colour may not read on the note's base (a light desktop text on cyan).
        colours.setColor(group, QPalette::Text, ReadableOn(colours.color(group, QPalette::Text), base));
    }
    m_editor->setPalette(colours);
}

void CTarvoNoteView::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) UpdateEditorColours();
}

void CTarvoNoteView::paintEvent(QPaintEvent* /*e*/) {
    QPainter p(this);
    const QRect client = rect();
    const QRect strip(client.left(), client.top(), client.width(), kCaptionHeight);
    p.fillRect(strip, palette().color(QPalette::Button));
    // A raised strip: light on the top and left, shadow on the bottom and right.
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(strip.topLeft(), strip.topRight());
    p.drawLine(strip.topLeft(), strip.bottomLeft());
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(strip.bottomLeft(), strip.bottomRight());
    p.drawLine(strip.topRight(), strip.bottomRight());
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromLatin1(kCaption));
    // A sunken frame around the editor.
    const QRect frame(client.left(), client.top() + kCaptionHeight, client.width(), client.height() - kCaptionHeight);
    p.setPen(palette().color(QPalette::Shadow));
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(palette().color(QPalette::Button));
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());
}

void CTarvoNoteView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Keeps the editor inside the painted frame: a pane of 200 by 100 gives it 198 by 82 at (1,
    // 16), so it covers rows 16 to 97 between the frame lines on rows 15 and 99. The max stops a
    // tiny pane from giving a negative size.
    m_editor->setGeometry(1, kCaptionHeight + 1, std::max(0, width() - 2), std::max(0, height() - kCaptionHeight - 3));
}

bool CTarvoNoteView::eventFilter(QObject* watched, QEvent* e) {
    // Leaving the pane stores what was typed; a popup of the editor's own (its context menu) is not leaving.
    if (watched == m_editor && e->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
        StoreNote();
    // The base returns false, so the editor still receives the event.
    return QWidget::eventFilter(watched, e);
}
