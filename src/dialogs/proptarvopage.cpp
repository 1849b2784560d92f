/*
 * Lets the user choose the date format and the appearance through two groups of radio buttons. The
 * constructor makes the buttons from two tables and stores each pointer at the index of its enum
 * value, so the order on screen and the order of the enums need not agree. LoadControls copies the
 * current choices into the buttons, and OnOK hands them back. The date format passes through the
 * settings object, while the appearance is read and set through free functions.
 */
#include "dialogs/proptarvopage.h"

#include "settings/proptarvo.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct FormatButtonInfo {
    DateFormatChoice choice;
    int id;
    const char* text;
};

// The labels show two-digit years; the formats they choose use four.
constexpr FormatButtonInfo kButtons[] = {
    {DateFormatChoice::kMonthDayYear, 1001, "&MM/DD/YY"},
    {DateFormatChoice::kDayMonthYear, 1003, "&DD/MM/YY"},
    {DateFormatChoice::kYearMonthDay, 1005, "&YY/MM/DD"},
};

struct AppearanceButtonInfo {
    Appearance appearance;
    const char* name;
    const char* text;
};

constexpr AppearanceButtonInfo kAppearanceButtons[] = {
    {Appearance::kSystem, "appearanceSystem", "&System"},
    {Appearance::kLight, "appearanceLight", "&Light"},
    {Appearance::kDark, "appearanceDark", "Dar&k"},
};

} // namespace

CPropTarvoPage::CPropTarvoPage(CPropTarvo& settings, QWidget* parent)
    : CPropertyPage(QStringLiteral("Tarvo"), parent), m_settings(settings) {
    auto* group = new QGroupBox(QStringLiteral("Set Date Format"), this);
    auto* inner = new QVBoxLayout(group);
    for (const FormatButtonInfo& info : kButtons) {
        // The parent matters here: radio buttons exclude one another only among siblings, so each
        // group box holds its own independent choice.
        auto* button = new QRadioButton(QString::fromUtf8(info.text), group);
        button->setObjectName(QStringLiteral("radio%1").arg(info.id));
        inner->addWidget(button);
        m_buttons[static_cast<std::size_t>(info.choice)] = button;
    }
    auto* appearance = new QGroupBox(QStringLiteral("Appearance"), this);
    auto* appearanceLayout = new QVBoxLayout(appearance);
    for (const AppearanceButtonInfo& info : kAppearanceButtons) {
        auto* button = new QRadioButton(QString::fromUtf8(info.text), appearance);
        button->setObjectName(QString::fromLatin1(info.name));
        appearanceLayout->addWidget(button);
        m_appearanceButtons[static_cast<std::size_t>(info.appearance)] = button;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(appearance);
    layout->addStretch(1);
    group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    appearance->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

QRadioButton* CPropTarvoPage::FormatButton(int choice) const {
    // A choice outside 0 to 2 gives nullptr, so FormatButton(3) is answered without touching the
    // array.
    return choice >= 0 && choice < 3 ? m_buttons[static_cast<std::size_t>(choice)] : nullptr;
}

QRadioButton* CPropTarvoPage::AppearanceButton(Appearance appearance) const {
    // The enum value is used as the index unchecked; a fourth Appearance would need a larger array
    // as well as a table row.
    return m_appearanceButtons[static_cast<std::size_t>(appearance)];
}

void CPropTarvoPage::LoadControls() {
    AppearanceButton(CurrentAppearance())->setChecked(true);
    // Qt refuses to uncheck the checked button of an exclusive group. With exclusion off, each
    // button takes exactly its stored flag, even when the settings report none as checked and an
    // earlier choice has to be cleared.
    for (QRadioButton* button : m_buttons)
        button->setAutoExclusive(false);
    for (int i = 0; i < 3; ++i)
        m_buttons[static_cast<std::size_t>(i)]->setChecked(
            m_settings.GetDateFormatCheck(static_cast<DateFormatChoice>(i)) != 0);
    for (QRadioButton* button : m_buttons)
        button->setAutoExclusive(true);
}

void CPropTarvoPage::OnOK() {
    // All three flags are passed on, the cleared ones too, before the settings object's own OnOK
    // runs.
    for (int i = 0; i < 3; ++i)
        m_settings.SetDateFormatCheck(static_cast<DateFormatChoice>(i),
                                      m_buttons[static_cast<std::size_t>(i)]->isChecked());
    m_settings.OnOK();
    for (const AppearanceButtonInfo& info : kAppearanceButtons) {
        // An appearance that is already current is not chosen again, so OK without a change here
        // leaves it alone.
        if (AppearanceButton(info.appearance)->isChecked() && info.appearance != CurrentAppearance())
            ChooseAppearance(info.appearance);
    }
}
