#pragma once

#include "dialogs/propertypage.h"

#include <array>

class CPropDocument;
class QRadioButton;

// "This Document::Properties": where the document's note editor sits.
class CPropDocumentPage final : public CPropertyPage {
    Q_OBJECT

public:
    explicit CPropDocumentPage(CPropDocument& settings, QWidget* parent = nullptr);

    void LoadControls() override;
    void OnOK() override;
    // Radio buttons in the order Bottom, Right, Top, Left (the stored location numbers).
    [[nodiscard]] QRadioButton* LocationButton(int location) const;

private:
    CPropDocument& m_settings;
    std::array<QRadioButton*, 4> m_buttons{};
};
