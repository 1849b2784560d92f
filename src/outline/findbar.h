#pragma once

#include "outline/quickfind.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

// The find bar of a document window: the text to find, next, previous and close, and where the last match
// stands ("N of M"). It only asks; the window finds and shows the match and reports back with ShowResult.
class CFindBar final : public QWidget {
    Q_OBJECT

public:
    explicit CFindBar(QWidget* parent = nullptr);

    // Shows the bar with the text selected and the focus in it.
    void Open();
    [[nodiscard]] QString Text() const;
    [[nodiscard]] QLineEdit* Edit() const { return m_edit; }
    // The outcome of the last search; the label reads "N of M", "No matches", or nothing for no text.
    void ShowResult(const quickfind::Match& match);
    [[nodiscard]] QString ResultText() const;
    // A search has begun; its result follows with ShowResult.
    void ShowSearching();
    // True from ShowSearching until the result is shown.
    [[nodiscard]] bool IsCounting() const { return m_searching; }

signals:
    // typing: the text changed, and a match at the current item is as good as the next one.
    void FindRequested(const QString& text, quickfind::Direction direction, bool typing);
    // The bar was closed from its button or with Escape; the focus belongs to the outline again.
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Request(quickfind::Direction direction);
    void Close();

    QLineEdit* m_edit;
    QToolButton* m_next;
    QToolButton* m_previous;
    QToolButton* m_close;
    QLabel* m_result;
    bool m_searching = false;
};
