/*
 * Fills a dialog with pages that are reached through a tree built from their captions. AddPage
 * puts a page in the stack and ties it to its tree node; a change of the current node then leads
 * to OnCurrentNodeChanged, which brings up the page or, for a node without one, a text. A page's
 * controls are loaded when it is first turned to, and m_shown records that. On OK the same set
 * decides which pages store, so a page that was not loaded is not stored either.
 */
#include "dialogs/treepropsheet.h"

#include "dialogs/propertypage.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Tree nodes keep the page they stand for; nodes without a page keep null.
constexpr int kPageRole = Qt::UserRole + 1;
} // namespace

CTreePropSheet::CTreePropSheet(const QString& caption, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CTreePropSheet"));
    setWindowTitle(caption);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setFixedWidth(150);
    m_tree->setAccessibleName(QStringLiteral("Pages"));
    m_captionFrame = new QLabel(this);
    m_captionFrame->setObjectName(QStringLiteral("caption"));
    m_captionFrame->setFrameShape(QFrame::StyledPanel);
    m_captionFrame->setAutoFillBackground(true);
    m_captionFrame->setBackgroundRole(QPalette::Dark);
    m_captionFrame->setForegroundRole(QPalette::BrightText);
    m_captionFrame->setMargin(4);
    QFont bold = m_captionFrame->font();
    bold.setBold(true);
    m_captionFrame->setFont(bold);
    m_stack = new QStackedWidget(this);
    m_emptyPage = new QLabel(this);
    m_emptyPage->setAlignment(Qt::AlignCenter);
    m_emptyPage->setWordWrap(true);
    // A stack makes its first widget the current one, so GetActivePage gives null until a page is
    // turned to, which showEvent relies on.
    m_stack->addWidget(m_emptyPage);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);

    auto* right = new QVBoxLayout;
    right->addWidget(m_captionFrame);
    right->addWidget(m_stack, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CTreePropSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTreePropSheet::reject);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { OnCurrentNodeChanged(node); });
}

CTreePropSheet::~CTreePropSheet() = default;

// Goes down one level for each name, taking the node that already has the text and making it where
// there is none: "A::C" after "A::B" adds just C under the existing A.
QTreeWidgetItem* CTreePropSheet::NodeFor(const QStringList& path) {
    QTreeWidgetItem* parent = nullptr;
    for (const QString& name : path) {
        QTreeWidgetItem* found = nullptr;
        const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem* node = parent ? parent->child(i) : m_tree->topLevelItem(i);
            if (node->text(0) == name) found = node;
        }
        if (!found) {
            found = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
            found->setText(0, name);
            found->setExpanded(true);
        }
        parent = found;
    }
    return parent;
}

void CTreePropSheet::AddPage(CPropertyPage* page) {
    page->setParent(m_stack);
    m_stack->addWidget(page);
    m_pages.push_back(page);
    // A page counts as shown only once the user or the caller turns to it, not while the tree fills.
    const QSignalBlocker quiet(m_tree);
    QTreeWidgetItem* node = NodeFor(page->Caption().split(QStringLiteral("::")));
    // Kept as a QObject pointer because both readers ask the variant for that type. A later page
    // with the same caption takes over the node.
    node->setData(0, kPageRole, QVariant::fromValue(static_cast<QObject*>(page)));
}

// Turns to the first page added unless one is active already, so a page chosen before the sheet
// opens stays.
void CTreePropSheet::showEvent(QShowEvent* e) {
    if (!GetActivePage() && !m_pages.empty()) SetActivePage(m_pages.front());
    QDialog::showEvent(e);
}

void CTreePropSheet::SetActivePage(CPropertyPage* page) {
    QTreeWidgetItemIterator it(m_tree);
    for (; *it; ++it) {
        if ((*it)->data(0, kPageRole).value<QObject*>() == page) {
            m_tree->setCurrentItem(*it);
            // The tree signals nothing when the node is already its current one, so the page is
            // brought up here as well. After a signal this second call does no harm, since m_shown
            // already holds the page.
            OnCurrentNodeChanged(*it);
            return;
        }
    }
}

CPropertyPage* CTreePropSheet::GetActivePage() const {
    // The cast gives null while m_emptyPage is the current widget.
    return qobject_cast<CPropertyPage*>(m_stack->currentWidget());
}

void CTreePropSheet::OnCurrentNodeChanged(QTreeWidgetItem* node) {
    // The tree reports null when it has no current node left; what is shown then stays.
    if (!node) return;
    auto* page = qobject_cast<CPropertyPage*>(node->data(0, kPageRole).value<QObject*>());
    if (!page) {
        m_captionFrame->setText(node->text(0));
        // Replaces in a copy, so the "%s" is still there for the next node.
        m_emptyPage->setText(QString(m_emptyPageText).replace(QStringLiteral("%s"), node->text(0)));
        m_stack->setCurrentWidget(m_emptyPage);
        return;
    }
    // The insert succeeds once per page, so coming back to a page does not load its controls again
    // over what the user has entered.
    if (m_shown.insert(page).second) page->LoadControls();
    // "This Document::Show Columns" reads "This Document - Show Columns" in the frame.
    m_captionFrame->setText(QString(page->Caption()).replace(QStringLiteral("::"), QStringLiteral(" - ")));
    m_stack->setCurrentWidget(page);
}

// Pages store in the order they were added, before the dialog closes.
void CTreePropSheet::accept() {
    for (CPropertyPage* page : m_pages) {
        if (WasShown(page)) page->OnOK();
    }
    QDialog::accept();
}
