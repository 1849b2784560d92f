#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

// The bar above a document's outline while its recovery copy cannot be written: a crash now would lose the unsaved
// changes, and the user must know before it happens. It names the folder and the reason, and stays until a copy is
// written again or nothing needs keeping.
class RecoveryFailedBar final : public QFrame {
    Q_OBJECT
public:
    explicit RecoveryFailedBar(QWidget* parent = nullptr);

    void ShowFailure(const QString& folder, const QString& reason);
    [[nodiscard]] QString Text() const;

signals:
    void RetryRequested();

private:
    QLabel* m_text;
    QPushButton* m_retry;
};
