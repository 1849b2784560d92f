/*
 * Shows the column switches as pairs of check boxes and moves their states to and from the column
 * settings. LoadControls fills the boxes and OnOK writes them back; nothing reaches the settings
 * in between. One row number serves as the index into ShowColumnsRows, both box arrays and the
 * settings' getters and setters, so all of them must keep the same order.
 */
#include "dialogs/propcolumnspage.h"

#include "settings/propcolumns.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

CPropColumnsPage::CPropColumnsPage(CPropColumns& columns, QWidget* parent)
    : CPropertyPage(QStringLiteral("This Document::Show Columns"), parent), m_columns(columns) {
    // The title doubles as the heading of the two grid columns below: print boxes in column 0,
    // view boxes in column 1.
    auto* boxes = new QGroupBox(QStringLiteral("Print     View"), this);
    auto* grid = new QGridLayout(boxes);
    grid->setHorizontalSpacing(8);
    for (int row = 0; row < kRowCount; ++row) {
        const ShowColumnsRow& info = ShowColumnsRows()[static_cast<std::size_t>(row)];
        // The length is passed along, so the text need not end in a null character.
        const QString name = QString::fromUtf8(info.viewText.data(), static_cast<int>(info.viewText.size()));
        auto* print = new QCheckBox(boxes);
        // Object names are built from the ids in the row table, which lets a box be found by its
        // id.
        print->setObjectName(QStringLiteral("box%1").arg(info.printBoxId));
        // The print box has no text of its own; its row's name is there for screen readers and tool tips.
        print->setAccessibleName(QStringLiteral("Print ") + name);
        print->setToolTip(QStringLiteral("Print ") + name);
        auto* view = new QCheckBox(name, boxes);
        view->setObjectName(QStringLiteral("box%1").arg(info.viewBoxId));
        grid->addWidget(print, row, 0);
        grid->addWidget(view, row, 1);
        m_printBoxes[static_cast<std::size_t>(row)] = print;
        m_viewBoxes[static_cast<std::size_t>(row)] = view;
    }
    auto* notes = new QGroupBox(QStringLiteral("Print"), this);
    auto* notesLayout = new QVBoxLayout(notes);
    m_noteBox = new QCheckBox(QStringLiteral("&Note"), notes);
    m_noteBox->setObjectName(QStringLiteral("box%1").arg(CPropColumns::kNoteBoxId));
    notesLayout->addWidget(m_noteBox);
    notesLayout->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(boxes, 0, Qt::AlignTop);
    layout->addWidget(notes, 0, Qt::AlignTop);
    layout->addStretch(1);
}

// Any stored value other than 0 shows as checked.
void CPropColumnsPage::LoadControls() {
    for (int row = 0; row < kRowCount; ++row) {
        m_viewBoxes[static_cast<std::size_t>(row)]->setChecked(m_columns.GetViewCheck(row) != 0);
        m_printBoxes[static_cast<std::size_t>(row)]->setChecked(m_columns.GetPrintCheck(row) != 0);
    }
    m_noteBox->setChecked(m_columns.GetNoteCheck() != 0);
}

// Writes plain 1 or 0, so a stored 2 that was shown as checked goes back as 1. The settings' own
// OnOK comes last, when all the new states are in place.
void CPropColumnsPage::OnOK() {
    for (int row = 0; row < kRowCount; ++row) {
        m_columns.SetViewCheck(row, m_viewBoxes[static_cast<std::size_t>(row)]->isChecked() ? 1 : 0);
        m_columns.SetPrintCheck(row, m_printBoxes[static_cast<std::size_t>(row)]->isChecked() ? 1 : 0);
    }
    m_columns.SetNoteCheck(m_noteBox->isChecked() ? 1 : 0);
    m_columns.OnOK();
}
