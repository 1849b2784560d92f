#include "benchwindow.h"

#include "benchoutlines.h"

#include "outline/commandtable.h"
#include "treelist/celledit.h"
#include "outline/documentwindow.h"
#include "outline/tarvodoc.h"
#include "outline/treebuffer.h"
#include "settings/configuration.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

CConfiguration& BenchConfiguration() {
    static CConfiguration* config = [] {
        const std::string folder = BenchScratchPath("settings");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + CConfiguration::kFiltersFileName)
            << "<?xml version='1.0' encoding='utf-8'?><filter name=\"Root Filter, do not edit\">"
               R"(<filter name="First" isListed="1" logic="-" attr="priority" condition="equals" value="1"/>)"
               "</filter>";
        return &CreateConfiguration(folder);
    }();
    return *config;
}

namespace {

CTreeBuffer& TreeBuffer() {
    static CTreeBuffer buffer;
    return buffer;
}

std::map<std::int64_t, std::unique_ptr<BenchDocument>>& Cache() {
    static std::map<std::int64_t, std::unique_ptr<BenchDocument>> documents;
    return documents;
}

} // namespace

BenchDocument::BenchDocument(std::int64_t items) {
    QString error;
    m_doc = CTarvoDoc::Open(BenchConfiguration(), QString::fromStdString(BenchOutline(items)), &error);
    if (!m_doc) throw std::runtime_error(error.toStdString());
    m_window = std::make_unique<CDocumentWindow>(*m_doc, BenchConfiguration(), TreeBuffer());
    m_window->resize(1000, 700);
    m_window->show();
    Ctrl().viewport()->installEventFilter(&m_paintCounter);
    Settle();
}

BenchDocument::~BenchDocument() {
    Ctrl().viewport()->removeEventFilter(&m_paintCounter);
    m_window.reset();
    m_doc.reset();
}

CTarvoView& BenchDocument::View() const {
    return *m_window->GetView();
}

COutlineCtrl& BenchDocument::Ctrl() const {
    return *m_doc->GetOutlineCtrl();
}

void BenchDocument::Settle() {
    // The event loop paints what the command left for it; when it painted nothing of the outline, the outline is
    // painted once here, so that every measurement holds exactly one paint of it.
    m_paints = 0;
    QCoreApplication::processEvents();
    if (m_paints == 0) Ctrl().viewport()->repaint();
}

bool BenchDocument::PaintCounter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) ++m_document.m_paints;
    return QObject::eventFilter(watched, event);
}

int BenchDocument::TopLevelRow(int n) const {
    for (int i = 0; i < Ctrl().GetItemCount(); ++i)
        if (Ctrl().GetNode(i)->level == 2 && n-- == 0) return i;
    return 1;
}

void BenchDocument::Select(int row) {
    Ctrl().SelectRow(row);
    Ctrl().ShowNote(COutlineCtrl::ItemOf(Ctrl().GetNode(row)));
}

void BenchDocument::Run(int id) {
    if (!View().RunCommand(id)) throw std::runtime_error("command " + std::to_string(id) + " refused");
}

void BenchDocument::SendKey(QWidget* widget, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

BenchDocument& CachedDocument(std::int64_t items) {
    std::unique_ptr<BenchDocument>& document = Cache()[items];
    if (!document) document = std::make_unique<BenchDocument>(items);
    return *document;
}

void DropCachedDocuments() {
    Cache().clear();
}

double TimeMs(const std::function<void()>& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

namespace {

// The second top-level item: it has siblings on both sides and a subtree below it.
void SelectSecond(BenchDocument& d) {
    d.Select(d.TopLevelRow(1));
}

std::function<void(BenchDocument&)> Command(int id) {
    return [id](BenchDocument& d) { d.Run(id); };
}

// A command on the whole document that may find nothing to do (Zoom Out at the top).
std::function<void(BenchDocument&)> TryCommand(int id) {
    return [id](BenchDocument& d) { d.View().RunCommand(id); };
}

} // namespace

const std::vector<BenchCommand>& ItemCommands() {
    static const std::vector<BenchCommand> commands = {
        {"NewSibling", SelectSecond, Command(cmdid::kNewSibling)},
        {"NewChild", SelectSecond, Command(cmdid::kNewChild)},
        {"MoveUp", SelectSecond, Command(cmdid::kMoveUp)},
        {"MoveDown", SelectSecond, Command(cmdid::kMoveDown)},
        {"Indent", SelectSecond, Command(cmdid::kIndent)},
        // The first child of the second item, out to its level.
        {"Outdent",
         [](BenchDocument& d) {
             SelectSecond(d);
             d.Run(cmdid::kExpandOne);
             d.Select(d.TopLevelRow(1) + 1);
         },
         Command(cmdid::kOutdent)},
        {"Delete", SelectSecond, Command(cmdid::kDelete)},
        {"PurgeItem", SelectSecond, Command(cmdid::kPurgeItem)},
        {"Cut", SelectSecond, Command(cmdid::kCut)},
        {"Paste100Lines",
         [](BenchDocument& d) {
             QString text;
             for (int i = 0; i < 100; ++i)
                 text += QStringLiteral("%1Pasted line %2\n").arg(QString(i % 3, QLatin1Char('\t'))).arg(i);
             QGuiApplication::clipboard()->setText(text);
             d.Select(d.TopLevelRow(2));
         },
         Command(cmdid::kPaste)},
        {"PasteTree",
         [](BenchDocument& d) {
             d.Select(d.TopLevelRow(3));
             d.Run(cmdid::kCopyTree);
             SelectSecond(d);
         },
         Command(cmdid::kPasteTree)},
        {"Bold", SelectSecond, Command(cmdid::kBold)},
        {"Check", SelectSecond, [](BenchDocument& d) { d.SendKey(&d.Ctrl(), Qt::Key_Space, QStringLiteral(" ")); }},
        {"CellEdit", SelectSecond,
         [](BenchDocument& d) {
             COutlineCtrl& ctrl = d.Ctrl();
             const int row = ctrl.GetSelectedIndex();
             QLineEdit* editor = ctrl.OpenLabelEditor(row, 0);
             if (!editor) throw std::runtime_error("no cell editor");
             editor->setText(editor->text() + QStringLiteral(" edited"));
             ctrl.EndEditing();
         }},
    };
    return commands;
}

const std::vector<BenchCommand>& DisplayCommands() {
    const auto none = [](BenchDocument&) {};
    static const std::vector<BenchCommand> commands = {
        {"FilterApply", none,
         [](BenchDocument& d) { d.View().OnSetFilter(BenchConfiguration().FindListedFilter("First")); }, false},
        {"FilterClear", none, [](BenchDocument& d) { d.View().OnSetFilter(-1); }, false},
        // Zoom In starts from the whole outline, so that Zoom Out, its counterpart, goes back to it.
        {"ZoomIn",
         [](BenchDocument& d) {
             while (d.View().GetZoomHistory().size() > 1)
                 d.Run(cmdid::kZoomOut);
             SelectSecond(d);
         },
         TryCommand(cmdid::kZoomIn), false},
        {"ZoomOut", none, TryCommand(cmdid::kZoomOut), false},
        {"ShowDeleted", none, [](BenchDocument& d) { d.View().OnShowDeleted(true); }, false},
        {"HideDeleted", none, [](BenchDocument& d) { d.View().OnShowDeleted(false); }, false},
        {"HideChecked", none, [](BenchDocument& d) { d.View().OnShowChecked(false); }, false},
        {"ShowChecked", none, [](BenchDocument& d) { d.View().OnShowChecked(true); }, false},
        {"ExpandAll", [](BenchDocument& d) { d.Select(0); }, TryCommand(cmdid::kExpandAll), false},
        {"CollapseAll", [](BenchDocument& d) { d.Select(0); }, TryCommand(cmdid::kCollapseAll), false},
    };
    return commands;
}
