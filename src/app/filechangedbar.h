#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

// The bar above a document's outline that says its file was changed by another program and offers what can be done:
// Reload and Ignore, or, while there are unsaved changes, Reload and Keep mine. Whoever reloads asks first when
// unsaved changes would be lost (ConfirmReload): nothing reloads without the user's word.
class FileChangedBar final : public QFrame {
    Q_OBJECT
public:
    explicit FileChangedBar(QWidget* parent = nullptr);

    // fileName is what the user knows the document by; removed says the file is gone (nothing to reload).
    void ShowChange(const QString& fileName, bool removed, bool hasUnsavedChanges);
    // The document gained or lost unsaved changes while the bar is up.
    void SetHasUnsavedChanges(bool hasUnsavedChanges);
    // The question before a reload would lose unsaved changes; true to go ahead.
    static bool ConfirmReload(QWidget* parent, const QString& fileName);
    // The question before a save would write over a file changed by another program; true to go ahead.
    static bool ConfirmOverwrite(QWidget* parent, const QString& fileName);
    // The question before a save would follow a symbolic link that another program put in the file's place: the
    // save would write to target, which may be any file of the user's. True to go ahead.
    static bool ConfirmSaveThroughLink(QWidget* parent, const QString& fileName, const QString& target);

signals:
    void ReloadRequested();
    void Dismissed();

private:
    void OnReload();
    void OnDismiss();
    void ShowButtons();

    QLabel* m_text;
    QPushButton* m_reload;
    QPushButton* m_ignore;
    QPushButton* m_keepMine;
    bool m_removed = false;
    bool m_hasUnsavedChanges = false;
};
