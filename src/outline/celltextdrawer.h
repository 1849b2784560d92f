#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPaintDevice;
class QPainter;
class QRect;

// Draws single-line texts into cells, left and top aligned, as QPainter::drawText(rect, flags, text) does, but with
// each text laid out once: the short texts that repeat down a printout's columns (marks, numbers, dates) keep
// their layout for the next rows, and a text is clipped only when it does not fit its cell, since every clip costs
// a PDF page a saved graphics state and a state change for the next text.
class CCellTextDrawer {
public:
    CCellTextDrawer(const QFont& font, QPaintDevice* device);
    ~CCellTextDrawer();
    CCellTextDrawer(const CCellTextDrawer&) = delete;
    CCellTextDrawer& operator=(const CCellTextDrawer&) = delete;

    // reuse: the text is likely to come again, so its layout is kept.
    void Draw(QPainter& painter, const QRect& cell, const QString& text, bool reuse);

private:
    void LayOut(QTextLayout& layout, const QString& text) const;

    QFont m_font;
    QPaintDevice* m_device;
    QTextLayout m_scratch; // for the texts that are not kept
    QHash<QString, std::shared_ptr<QTextLayout>> m_kept;
};
