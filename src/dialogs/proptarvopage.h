#pragma once

#include "dialogs/propertypage.h"
#include "treelist/appearance.h"

#include <array>

class CPropTarvo;
class QRadioButton;

// "Tarvo": the date format and the appearance of the whole program.
class CPropTarvoPage final : public CPropertyPage {
    Q_OBJECT

public:
    explicit CPropTarvoPage(CPropTarvo& settings, QWidget* parent = nullptr);

    void LoadControls() override;
    void OnOK() override;
    // By DateFormatChoice: MM/DD/YY, DD/MM/YY, YY/MM/DD.
    [[nodiscard]] QRadioButton* FormatButton(int choice) const;
    [[nodiscard]] QRadioButton* AppearanceButton(Appearance appearance) const;

private:
    CPropTarvo& m_settings;
    std::array<QRadioButton*, 3> m_buttons{};
    std::array<QRadioButton*, 3> m_appearanceButtons{}; // by Appearance
};
