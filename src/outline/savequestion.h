#pragma once

#include "outline/tarvodoc.h"

#include <QMessageBox>

// The close prompt's box: the stop icon, Yes and No. A Yes/No box takes No as its escape button, so Escape or
// the close button would throw the work away; here both cancel the close instead.
class CSaveQuestionBox final : public QMessageBox {
    Q_OBJECT
public:
    CSaveQuestionBox(QWidget* parent, const QString& text);

    [[nodiscard]] CTarvoDoc::SaveAnswer Answer() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// Shows the box modally and gives the answer.
[[nodiscard]] CTarvoDoc::SaveAnswer AskToSave(QWidget* parent, const QString& text);
