#pragma once

#include <QString>
#include <QWidget>

// One page of the tree property sheet. Its controls are loaded from the settings object it edits the first time
// the page is shown in a run of the sheet, and written back only when the sheet closes with OK.
class CPropertyPage : public QWidget {
    Q_OBJECT

public:
    // caption: "Parent::Name" places the page under a tree node "Parent".
    explicit CPropertyPage(QString caption, QWidget* parent = nullptr)
        : QWidget(parent), m_caption(std::move(caption)) {}

    [[nodiscard]] const QString& Caption() const { return m_caption; }
    // Fills the controls from the settings.
    virtual void LoadControls() = 0;
    // Writes the controls into the settings; the sheet calls it on OK for every page shown at least once.
    virtual void OnOK() = 0;

private:
    QString m_caption;
};
