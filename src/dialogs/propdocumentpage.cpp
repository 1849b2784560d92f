/*
 * Offers the note editor's location as four radio buttons and moves the choice to and from the
 * document's settings. The buttons are laid out in the table's order but stored by their
 * NoteLocation value, and loading, storing and lookup all go by that value.
 */
#include "dialogs/propdocumentpage.h"

#include "settings/propdocument.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The id goes into the button's object name alone, such as "radio1044"; location decides which
// setting the button stands for.
struct LocationButtonInfo {
    NoteLocation location;
    int id;
    const char* text;
};

// In the page's top-to-bottom order.
constexpr LocationButtonInfo kButtons[] = {
    {NoteLocation::kBottom, 1044, "&Bottom"},
    {NoteLocation::kRight, 1047, "&Right"},
    {NoteLocation::kTop, 1045, "&Top"},
    {NoteLocation::kLeft, 1046, "&Left"},
};

} // namespace

CPropDocumentPage::CPropDocumentPage(CPropDocument& settings, QWidget* parent)
    : CPropertyPage(QStringLiteral("This Document::Properties"), parent), m_settings(settings) {
    auto* group = new QGroupBox(QStringLiteral("Note Editor Location"), this);
    auto* inner = new QVBoxLayout(group);
    for (const LocationButtonInfo& info : kButtons) {
        auto* button = new QRadioButton(QString::fromUtf8(info.text), group);
        button->setObjectName(QStringLiteral("radio%1").arg(info.id));
        inner->addWidget(button);
        // Indexed by location and not by position on the page, so the table can be reordered
        // freely. The enumerators must stay within 0 to 3.
        m_buttons[static_cast<std::size_t>(info.location)] = button;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    // Keeps the frame from growing past its preferred size when the page is larger.
    group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

// Gives null for a number outside 0 to 3, so callers must check the result.
QRadioButton* CPropDocumentPage::LocationButton(int location) const {
    return location >= 0 && location < 4 ? m_buttons[static_cast<std::size_t>(location)] : nullptr;
}

void CPropDocumentPage::LoadControls() {
    // Radio buttons of one group cannot all be off while exclusive; a stored location outside 0..3 shows none.
    for (QRadioButton* button : m_buttons)
        button->setAutoExclusive(false);
    // Runs while the buttons are not exclusive, so each takes its own stored state and a button
    // left on from an earlier load can be switched off.
    for (int i = 0; i < 4; ++i)
        m_buttons[static_cast<std::size_t>(i)]->setChecked(m_settings.GetLocationCheck(static_cast<NoteLocation>(i)) !=
                                                           0);
    for (QRadioButton* button : m_buttons)
        button->setAutoExclusive(true);
}

// Passes on all four states, not just the chosen one: with Right selected, one call carries true
// and three carry false. If no button is on, all four are false. The settings' OnOK follows once
// every state is set.
void CPropDocumentPage::OnOK() {
    for (int i = 0; i < 4; ++i)
        m_settings.SetLocationCheck(static_cast<NoteLocation>(i), m_buttons[static_cast<std::size_t>(i)]->isChecked());
    m_settings.OnOK();
}
