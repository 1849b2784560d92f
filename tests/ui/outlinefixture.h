#pragma once
// A real document window on a small outline file in a scratch settings folder, with the document's questions
// answered by the test.

#include "testsupport/scratchfolder.h"
#include "testsupport/testoutline.h"

#include "outline/commandtable.h"
#include "outline/documentwindow.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvonoteview.h"
#include "outline/tarvoview.h"
#include "outline/treebuffer.h"

#include "data/outlineitem.h"
#include "data/treewalk.h"
#include "settings/configuration.h"

#include <QApplication>
#include <QHeaderView>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

namespace outlinetest {

using testsupport::ItemXml;

// Attributes every stored item carries; checked and the rest are given.
inline std::string Attrs(const std::string& checked = "no", const std::string& extra = "") {
    return R"(dispBold="no" dispColour="255" autoNumber="1" deleted="0" dirtyPosition="0" dirtyContent="0" )"
           R"(progress="0" expanded="no" uniqueID="0" priority="0" checked=")" +
           checked + "\" " + extra;
}

inline std::string Dates() {
    return "<hhStartTime>0</hhStartTime><hhTargetTime>0</hhTargetTime><hhFinishTime>0</hhFinishTime>"
           "<hhCreateTime>3849003600</hhCreateTime>";
}

// Root
//   Alpha        expanded, priority 1, a note, an attribute and an element Tarvo does not use
//     Alpha one
//     Alpha two  checked
//   Beta         expanded
//     Beta one   deleted
//   Gamma        linked to a to-do entry
//   Delta
inline std::string SampleOutline() {
    const std::string alpha =
        R"(<item dispBold="no" dispColour="255" autoNumber="1" checked="no" deleted="0" dirtyPosition="0" )"
        R"(dirtyContent="0" progress="0" expanded="yes" uniqueID="1" priority="1" futureAttr="kept">)"
        "<title>Alpha</title>" +
        Dates() + "<note>Alpha note</note><futureElement level=\"3\">kept too</futureElement>" +
        ItemXml("Alpha one", Attrs(), Dates()) + ItemXml("Alpha two", Attrs("yes"), Dates()) + "</item>";
    return "<?xml version='1.0' encoding='utf-8'?>"
           R"(<VedovoZovoVudo uploadFile="0" uniqueTime="77" rootExtra="dropped">)" +
           alpha +
           ItemXml("Beta", R"(dispBold="no" checked="no" deleted="0" dirtyContent="0" expanded="yes")",
                   Dates() + ItemXml("Beta one", R"(deleted="1" dirtyContent="0")", Dates())) +
           ItemXml("Gamma", Attrs(), Dates() + "<linkToDo id=\"5\"/>") + ItemXml("Delta", Attrs(), Dates()) +
           "</VedovoZovoVudo>";
}

inline std::string SampleFilters() {
    return "<?xml version='1.0' encoding='utf-8'?><filter name=\"Root Filter, do not edit\">"
           R"(<filter name="Has one" isListed="1" logic="-" attr="item" condition="contains" value="one"/>)"
           R"(<filter name="Nothing" isListed="1" logic="-" attr="item" condition="contains" value="zzz"/>)"
           "</filter>";
}

class Window {
public:
    // A window on a file of the given outline; a second window shares the first one's settings and tree buffer,
    // as two documents of one program do.
    explicit Window(const std::string& outline = SampleOutline(), const std::string& fileName = "plan.xml",
                    Window* sharing = nullptr, const std::string& filters = SampleFilters())
        : m_dir("tarvo-outline") {
        m_dir.Write(CConfiguration::kFiltersFileName, filters);
        config = sharing ? sharing->config : &CreateConfiguration(m_dir.Path());
        treeBuffer = sharing ? &sharing->buffer : &buffer;
        path = QString::fromStdString(m_dir.Write(fileName, outline));
        QString error;
        doc = CTarvoDoc::Open(*config, path, &error);
        if (!doc) qFatal("%s", qPrintable(error));
        AnswerPrompts(*doc);
        Show();
    }
    // A window on a new document.
    explicit Window(std::nullptr_t) : m_dir("tarvo-outline") {
        config = &CreateConfiguration(m_dir.Path());
        doc = std::make_unique<CTarvoDoc>(*config);
        doc->OnNewDocument();
        AnswerPrompts(*doc);
        Show();
    }
    ~Window() {
        window.reset();
        doc.reset();
    }

    void AnswerPrompts(CTarvoDoc& document) {
        CTarvoDoc::Prompts prompts;
        prompts.askSave = [this](QWidget*, const QString& text) {
            asked << text;
            return answerYes ? CTarvoDoc::SaveAnswer::kYes : CTarvoDoc::SaveAnswer::kNo;
        };
        prompts.chooseSavePath = [this](QWidget*, const QString& title, const QString&) {
            dialogs << title;
            return savePath;
        };
        prompts.showError = [this](QWidget*, const QString& text) { errors << text; };
        document.SetPrompts(prompts);
    }

    void Show() {
        window = std::make_unique<CDocumentWindow>(*doc, *config, *treeBuffer);
        window->resize(760, 520);
        window->show();
        window->activateWindow();
        // Keys reach the window's shortcuts only in the active window.
        if (!QTest::qWaitForWindowActive(window.get())) qWarning("the document window did not become active");
        ctrl()->setFocus();
    }

    [[nodiscard]] CTarvoView* view() const { return window->GetView(); }
    [[nodiscard]] COutlineCtrl* ctrl() const { return doc->GetOutlineCtrl(); }
    [[nodiscard]] QPlainTextEdit* note() const { return window->GetNoteView()->GetEditor(); }
    [[nodiscard]] std::string Dir(const std::string& name) const { return m_dir.Path(name); }
    [[nodiscard]] const testsupport::TempDir& Folder() const { return m_dir; }

    // The rows as "label" with one dot per level below the top row, joined by "|".
    [[nodiscard]] QString Rows() const {
        QStringList rows;
        for (int i = 0; i < ctrl()->GetItemCount(); ++i) {
            const CTreeListNode* node = ctrl()->GetNode(i);
            rows << QString(node->level - 1, QLatin1Char('.')) + QString::fromStdString(ctrl()->GetRowLabel(i));
        }
        return rows.join(QLatin1Char('|'));
    }
    [[nodiscard]] int RowOf(const std::string& label) const {
        for (int i = 0; i < ctrl()->GetItemCount(); ++i)
            if (ctrl()->GetRowLabel(i) == label) return i;
        return -1;
    }
    // Selects a row as a click on its label does.
    bool Click(const std::string& label) {
        const int row = RowOf(label);
        if (row < 0) return false;
        ctrl()->EnsureVisible(row, /*partialOK=*/false);
        const QRect r = ctrl()->LabelRect(row);
        QTest::mouseClick(ctrl()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        return ctrl()->GetSelectedIndex() == row;
    }
    // The item with a title anywhere in the document.
    [[nodiscard]] COutlineItem* Item(const std::string& title) const {
        COutlineItem* found = nullptr;
        WalkPreOrder(*doc->GetRoot(), [&](COutlineItem& item) {
            if (item.IsRoot() || item.GetTitle() != title) return WalkStep::kContinue;
            found = &item;
            return WalkStep::kStop;
        });
        return found;
    }
    void Key(const QKeySequence& keys) {
        const QKeyCombination combo = keys[0];
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && window->isAncestorOf(focus) ? focus : ctrl();
        QTest::keyClick(target, combo.key(), combo.keyboardModifiers());
    }

    CConfiguration* config = nullptr;
    CTreeBuffer buffer;
    CTreeBuffer* treeBuffer = &buffer;
    std::unique_ptr<CTarvoDoc> doc;
    std::unique_ptr<CDocumentWindow> window;
    QString path;
    // What the document asked and how the test answers.
    QStringList asked;
    QStringList dialogs;
    QStringList errors;
    bool answerYes = true;
    QString savePath;

private:
    testsupport::TempDir m_dir;
};

// Drags the "Due" header to the end as a user does, and waits for the columns to be built in the new order.
inline void DragDueHeaderToTheEnd(Window& w) {
    QHeaderView* header = w.ctrl()->Header();
    int due = 0;
    while (due < w.ctrl()->GetColumnCount() && w.ctrl()->GetColumnType(due) != "hhTargetTime")
        ++due;
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(due) + 5, 5));
    header->moveSection(header->visualIndex(due), w.ctrl()->GetColumnCount() - 1);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_COMPARE(w.ctrl()->GetColumnType(w.ctrl()->GetColumnCount() - 1), std::string("hhTargetTime"));
    QVERIFY(!w.ctrl()->ColumnsChanged());
    QVERIFY(!QApplication::activeModalWidget());
    w.ctrl()->setFocus();
}

} // namespace outlinetest
