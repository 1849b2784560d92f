#pragma once
// Helpers for tests that drive Tarvo's dialogs: answering a modal window, and editing tree-list cells through
// their real in-place editors.

#include "dialogs/filterlistctrl.h"
#include "dialogs/filtersdlg.h"
#include "treelist/cellcombo.h"
#include "treelist/celledit.h"
#include "treelist/treelistctrl.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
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

// Answers the next modal window with fn while it lives, and never after: a window that did not come cannot
// catch a later test's window with this one's references.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> fn) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, fn] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                m_timer.stop();
                m_answered = true;
                fn(w);
            }
        });
        m_timer.start();
    }
    [[nodiscard]] bool Answered() const { return m_answered; }

private:
    QTimer m_timer;
    bool m_answered = false;
};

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

// One step of a Filters dialog case: "sel ROW", "none" (no row is selected), "add", "add-asks" (AddFilter answered
// by a message box, whose text goes to message), "del", "expand ROW", "space ROW", "choose ROW COLUMN TEXT" and
// "type ROW COLUMN TEXT". False when the step could not be done.
inline bool RunFiltersStep(CFiltersDlg& dialog, const QString& step, QString& message) {
    CFilterListCtrl& list = *dialog.List();
    const QStringList words = step.split(QLatin1Char(' '));
    const QString& op = words.value(0);
    const int row = words.value(1).toInt();
    if (op == QLatin1String("sel")) {
        list.SelectRow(row);
        return list.GetSelectedIndex() == row;
    }
    if (op == QLatin1String("none")) return list.GetSelectedIndex() == -1; // the dialog opens without one
    if (op == QLatin1String("add")) {
        QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
        return true;
    }
    if (op == QLatin1String("add-asks")) {
        WhenModal([&message](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            message = box ? box->text() : QStringLiteral("not a message box");
            w->close();
        });
        QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
        return true;
    }
    if (op == QLatin1String("del")) {
        QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
        return true;
    }
    if (op == QLatin1String("expand")) {
        list.ExpandNode(list.GetNode(row), row, /*force=*/false);
        return true;
    }
    if (op == QLatin1String("space")) {
        list.SelectRow(row);
        QTest::keyClick(&list, Qt::Key_Space);
        return true;
    }
    if (op == QLatin1String("choose")) // choose ROW COLUMN TEXT (the rest of the step, may be empty)
        return ChooseInCell(list, row, words.value(2).toInt(), step.section(QLatin1Char(' '), 3));
    if (op == QLatin1String("type"))
        return TypeInCell(list, row, words.value(2).toInt(), step.section(QLatin1Char(' '), 3));
    return false;
}
