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

} // namespace

CPropTarvoPage::CPropTarvoPage(CPropTarvo& settings, QWidget* parent)
    : CPropertyPage(QStringLiteral("Tarvo"), parent), m_settings(settings) {
    auto* group = new QGroupBox(QStringLiteral("Set Date Format"), this);
    auto* inner = new QVBoxLayout(group);
    for (const FormatButtonInfo& info : kButtons) {
        auto* button = new QRadioButton(QString::fromUtf8(info.text), group);
        button->setObjectName(QStringLiteral("radio%1").arg(info.id));
        inner->addWidget(button);
        m_buttons[static_cast<std::size_t>(info.choice)] = button;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

QRadioButton* CPropTarvoPage::FormatButton(int choice) const {
    return choice >= 0 && choice < 3 ? m_buttons[static_cast<std::size_t>(choice)] : nullptr;
}

void CPropTarvoPage::LoadControls() {
    for (QRadioButton* button : m_buttons)
        button->setAutoExclusive(false);
    for (int i = 0; i < 3; ++i)
        m_buttons[static_cast<std::size_t>(i)]->setChecked(
            m_settings.GetDateFormatCheck(static_cast<DateFormatChoice>(i)) != 0);
    for (QRadioButton* button : m_buttons)
        button->setAutoExclusive(true);
}

void CPropTarvoPage::OnOK() {
    for (int i = 0; i < 3; ++i)
        m_settings.SetDateFormatCheck(static_cast<DateFormatChoice>(i),
                                      m_buttons[static_cast<std::size_t>(i)]->isChecked());
    m_settings.OnOK();
}
