#pragma once

#include <QDialog>
#include <QString>

#include <set>
#include <vector>

class CPropertyPage;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// A property sheet that lists its pages in a tree built from their captions ("This Document::Show Columns" sits
// under a node "This Document"), shows the chosen page's caption in a frame above it, and has OK and Cancel.
// OK hands every page that was shown its OnOK; Cancel stores nothing.
class CTreePropSheet final : public QDialog {
    Q_OBJECT

public:
    explicit CTreePropSheet(const QString& caption, QWidget* parent = nullptr);
    ~CTreePropSheet() override;

    // Pages are shown in the order they are added; the sheet takes ownership of the widget.
    void AddPage(CPropertyPage* page);
    // The text a tree node without a page of its own shows; "%s" stands for the node's text.
    void SetEmptyPageText(const QString& text) { m_emptyPageText = text; }
    void SetActivePage(CPropertyPage* page);
    [[nodiscard]] CPropertyPage* GetActivePage() const;
    [[nodiscard]] QTreeWidget* Tree() const { return m_tree; }
    [[nodiscard]] QLabel* CaptionFrame() const { return m_captionFrame; }
    [[nodiscard]] QPushButton* OkButton() const { return m_ok; }
    [[nodiscard]] QPushButton* CancelButton() const { return m_cancel; }
    // Whether a page has been shown in this run of the sheet.
    [[nodiscard]] bool WasShown(const CPropertyPage* page) const { return m_shown.count(page) != 0; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QTreeWidgetItem* NodeFor(const QStringList& path);
    void OnCurrentNodeChanged(QTreeWidgetItem* node);

    QTreeWidget* m_tree = nullptr;
    QLabel* m_captionFrame = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_emptyPage = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QString m_emptyPageText;
    std::vector<CPropertyPage*> m_pages;
    std::set<const CPropertyPage*> m_shown;
};
