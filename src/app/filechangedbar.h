#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

// The bar above a document's outline that says its file was changed by another program and offers what can be done:
// Reload and Ignore, or, while there are unsaved changes, Reload (after a question, since they would be lost) and
// Keep mine. Nothing reloads without the user's word.
class FileChangedBar final : public QFrame {
    Q_OBJECT
public:
    explicit FileChangedBar(QWidget* parent = nullptr);

    // fileName is what the user knows the document by; removed says the file is gone (nothing to reload).
    void ShowChange(const QString& fileName, bool removed, bool hasUnsavedChanges);
    // The question before a save would write over a file changed by another program; true to go ahead.
    static bool ConfirmOverwrite(QWidget* parent, const QString& fileName);

signals:
    void ReloadRequested();
    void Dismissed();

private:
    void OnReload();
    void OnDismiss();

    QLabel* m_text;
    QPushButton* m_reload;
    QPushButton* m_ignore;
    QPushButton* m_keepMine;
    QString m_fileName;
    bool m_hasUnsavedChanges = false;
};
