#pragma once
// Helpers for tests that drive Tarvo's dialogs: answering a modal window, and editing tree-list cells through
// their real in-place editors.

#include "treelist/cellcombo.h"
#include "treelist/celledit.h"
#include "treelist/treelistctrl.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

// Runs fn on the next modal window as soon as it is shown (a message box, a nested dialog).
inline void WhenModal(std::function<void(QWidget*)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            fn(w);
        }
    });
    timer->start();
}

// Opens the drop-down of a cell, picks the entry with text and lets the list close; false when there is none.
inline bool ChooseInCell(CTreeListCtrl& ctrl, int row, int column, const QString& text) {
    CTreeListNode* node = ctrl.GetNode(row);
    if (!node) return false;
    CCellCombo* combo = ctrl.OpenCellCombo(row, column, node->row->FindChoices(column));
    if (!combo) return false;
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index < 0) {
        combo->hidePopup();
        return false;
    }
    combo->setCurrentIndex(index);
    QPointer<CCellCombo> guard(combo);
    combo->hidePopup();
    return QTest::qWaitFor([&] { return guard.isNull(); }, 2000);
}

// Types text into a cell (column 0 is the label) and ends the edit with Enter.
inline bool TypeInCell(CTreeListCtrl& ctrl, int row, int column, const QString& text) {
    CCellEdit* edit = column == 0 ? ctrl.OpenLabelEditor(row, 0) : ctrl.OpenCellEditor(row, column);
    if (!edit) return false;
    edit->setText(text);
    QPointer<CCellEdit> guard(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    return QTest::qWaitFor([&] { return guard.isNull() || !guard->isVisible(); }, 2000);
}

// Writes text to a file, creating it; false when it cannot be written.
inline bool WriteTextFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

inline QByteArray ReadTextFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Saves a widget's picture for a look by eye, into the build's screenshot folder.
inline void SaveScreenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
    widget.grab().save(QStringLiteral(TARVO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}
