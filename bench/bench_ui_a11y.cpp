// What screen-reader support costs. Without a reader nothing may be paid: opening the 100,000-item outline and a
// few commands are timed with no reader (what every user runs) and with a reader that listens (accessibility
// active, an update handler that asks for what each event names, as a bridge does), in turns within each
// iteration, so that both see the same machine. With a reader, moving the selection one row and reading the
// focused row must not grow with the document (10,000, 100,000 and 1,000,000 items).
#include "outline/commandtable.h"
#include "outline/documentwindow.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"
#include "outline/treebuffer.h"
#include "treelist/treelistaccessible.h"

#include "settings/configuration.h"
#include "testsupport/scratchfolder.h"

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "benchoutlines.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

CConfiguration& Configuration() {
    static testsupport::TempDir folder("tarvo-bench-a11y-settings");
    static CConfiguration* config = &CreateConfiguration(folder.Path());
    return *config;
}

CTreeBuffer& TreeBuffer() {
    static CTreeBuffer buffer;
    return buffer;
}

// A reader's side of the events: it asks for the interface each event names and reads it, as the AT-SPI bridge
// does before it passes the event on.
long long g_heard = 0;
void ReadWhatIsTold(QAccessibleEvent* event) {
    ++g_heard;
    if (event->type() != QAccessible::Focus && event->type() != QAccessible::Selection) return;
    if (QAccessibleInterface* iface = event->accessibleInterface()) {
        benchmark::DoNotOptimize(iface->text(QAccessible::Name));
        benchmark::DoNotOptimize(iface->state());
    }
}

// Switches the platform's accessibility bridge on or off, as a reader starting or ending does.
void SetReader(bool on) {
    QPlatformAccessibility* bridge = QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!bridge) throw std::runtime_error("no accessibility bridge on this platform");
    bridge->setActive(on);
    if (QAccessible::isActive() != on) throw std::runtime_error("the accessibility bridge did not follow");
}

// A reader for the length of a benchmark (range 1), or none (range 0).
struct ReaderScope {
    explicit ReaderScope(bool on) : m_on(on) {
        if (m_on) SetReader(true);
    }
    ~ReaderScope() {
        if (m_on) SetReader(false);
    }
    bool m_on;
};

struct OpenDocument {
    explicit OpenDocument(std::int64_t items) {
        QString error;
        doc = CTarvoDoc::Open(Configuration(), QString::fromStdString(BenchOutline(items)), &error);
        if (!doc) throw std::runtime_error(error.toStdString());
        window = std::make_unique<CDocumentWindow>(*doc, Configuration(), TreeBuffer());
        window->resize(1000, 700);
        window->show();
        window->activateWindow();
        Ctrl().setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        Paint();
    }
    ~OpenDocument() {
        window.reset();
        doc.reset();
    }
    [[nodiscard]] CTarvoView& View() const { return *window->GetView(); }
    [[nodiscard]] COutlineCtrl& Ctrl() const { return *doc->GetOutlineCtrl(); }
    void Paint() {
        COutlineCtrl& ctrl = Ctrl();
        if (canvas.size() != ctrl.viewport()->size()) canvas = QImage(ctrl.viewport()->size(), QImage::Format_RGB32);
        ctrl.viewport()->render(&canvas);
    }
    // The row of the n-th top-level item (0 the first).
    [[nodiscard]] int TopLevelRow(int n) const {
        for (int i = 0; i < Ctrl().GetItemCount(); ++i)
            if (Ctrl().GetNode(i)->level == 2 && n-- == 0) return i;
        return 1;
    }
    void Run(int id) {
        if (!View().RunCommand(id)) throw std::runtime_error("command " + std::to_string(id) + " refused");
    }
    std::unique_ptr<CTarvoDoc> doc;
    std::unique_ptr<CDocumentWindow> window;
    QImage canvas;
};

void SendKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Seconds spent without and with a reader, taken in turns within each iteration so that both see the same
// machine; reported per round with their ratio.
struct Paired {
    double seconds[2] = {0, 0};
    int rounds = 0;

    // Which goes first changes every round, so that neither always finds the caches cold.
    [[nodiscard]] std::array<bool, 2> Order() const {
        return rounds % 2 ? std::array<bool, 2>{true, false} : std::array<bool, 2>{false, true};
    }
    template <typename Fn> void Time(bool reader, Fn&& fn) {
        SetReader(reader);
        const auto start = std::chrono::steady_clock::now();
        fn();
        seconds[reader ? 1 : 0] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void Report(benchmark::State& state) const {
        SetReader(false);
        const double n = std::max(1, rounds);
        state.counters["no_reader_ms"] = 1000 * seconds[0] / n;
        state.counters["reader_ms"] = 1000 * seconds[1] / n;
        state.counters["reader/no_reader"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
        state.counters["events"] = static_cast<double>(g_heard) / n;
    }
};

// Load, rows and the first paint of the whole outline, with no reader and with one, in turns.
void Open(benchmark::State& state) {
    Paired paired;
    g_heard = 0;
    for (auto _ : state) {
        for (const bool reader : paired.Order()) {
            std::unique_ptr<OpenDocument> open;
            paired.Time(reader, [&] { open = std::make_unique<OpenDocument>(state.range(0)); });
            open.reset();
        }
        ++paired.rounds;
    }
    paired.Report(state);
}

// A command and one paint, then the command that undoes it and one paint, with no reader and with one, in turns.
template <int kForth, int kBack> void Command(benchmark::State& state) {
    OpenDocument open(state.range(0));
    open.Ctrl().SelectRow(open.TopLevelRow(1));
    Paired paired;
    g_heard = 0;
    for (auto _ : state) {
        for (const bool reader : paired.Order()) {
            paired.Time(reader, [&] {
                open.Run(kForth);
                open.Paint();
                open.Run(kBack);
                open.Paint();
            });
        }
        ++paired.rounds;
    }
    paired.Report(state);
}

// Expanding and collapsing one top-level item in place: rows inserted and removed, not rebuilt.
void ExpandCollapse(benchmark::State& state) {
    OpenDocument open(state.range(0));
    COutlineCtrl& ctrl = open.Ctrl();
    CTreeListNode* node = ctrl.GetNode(open.TopLevelRow(1));
    Paired paired;
    g_heard = 0;
    for (auto _ : state) {
        for (const bool reader : paired.Order()) {
            paired.Time(reader, [&] {
                ctrl.ExpandNode(node, node->rowIndex, false);
                open.Paint();
                ctrl.CollapseNode(node);
                open.Paint();
            });
        }
        ++paired.rounds;
    }
    paired.Report(state);
}

// One row down or up by key, the events read by the reader, one paint, and the focused row read again as a
// reader does after a move (its name, state, and first cell).
void MoveSelection(benchmark::State& state) {
    OpenDocument open(state.range(0));
    const ReaderScope reader(state.range(1) != 0);
    COutlineCtrl& ctrl = open.Ctrl();
    ctrl.SelectRow(0);
    open.Run(cmdid::kExpandAll);
    ctrl.SelectRow(open.TopLevelRow(1));
    open.Paint();
    g_heard = 0;
    std::chrono::steady_clock::duration reading{};
    bool odd = false;
    for (auto _ : state) {
        SendKey(&ctrl, odd ? Qt::Key_Up : Qt::Key_Down);
        QCoreApplication::processEvents();
        open.Paint();
        if (state.range(1)) {
            const auto start = std::chrono::steady_clock::now();
            QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&ctrl);
            QAccessibleInterface* row = tree->child(ctrl.GetSelectedIndex());
            benchmark::DoNotOptimize(row->text(QAccessible::Name));
            benchmark::DoNotOptimize(row->text(QAccessible::Description));
            benchmark::DoNotOptimize(row->state());
            benchmark::DoNotOptimize(row->child(0)->text(QAccessible::Name));
            reading += std::chrono::steady_clock::now() - start;
        }
        odd = !odd;
    }
    state.SetLabel(state.range(1) ? "reader" : "no reader");
    state.counters["rows"] = ctrl.GetItemCount();
    if (state.range(1)) {
        // What the reader made stays what it asked for, whatever the document's size.
        auto* tree = static_cast<CTreeListAccessible*>(QAccessible::queryAccessibleInterface(&ctrl));
        state.counters["row_interfaces"] = tree->LiveRowCount();
        // The reader's own part of a move: reading the focused row after it.
        state.counters["read_us"] = benchmark::Counter(std::chrono::duration<double, std::micro>(reading).count(),
                                                       benchmark::Counter::kAvgIterations);
        state.counters["events"] = benchmark::Counter(static_cast<double>(g_heard), benchmark::Counter::kAvgIterations);
    }
}

void Items100000(benchmark::internal::Benchmark* b) {
    b->Arg(100000)->ArgNames({"items"})->Unit(benchmark::kMillisecond);
}

void MoveSizes(benchmark::internal::Benchmark* b) {
    for (const int reader : {0, 1})
        for (const std::int64_t items : {10000, 100000, 1000000})
            b->Args({items, reader});
    b->ArgNames({"items", "reader"})->Unit(benchmark::kMicrosecond)->MinTime(0.5);
}

} // namespace

BENCHMARK(Open)->Setup(MakeOutlineOfRange)->Apply(Items100000)->Iterations(6);
BENCHMARK(Command<cmdid::kMoveDown, cmdid::kMoveUp>)->Name("MoveDownUp")->Setup(MakeOutlineOfRange)->Apply(Items100000)->Iterations(20);
BENCHMARK(Command<cmdid::kBold, cmdid::kBold>)->Name("BoldTwice")->Setup(MakeOutlineOfRange)->Apply(Items100000)->Iterations(50);
BENCHMARK(Command<cmdid::kIndent, cmdid::kOutdent>)->Name("IndentOutdent")->Setup(MakeOutlineOfRange)->Apply(Items100000)->Iterations(20);
BENCHMARK(ExpandCollapse)->Setup(MakeOutlineOfRange)->Apply(Items100000)->Iterations(100);
BENCHMARK(MoveSelection)->Setup(MakeOutlineOfRange)->Apply(MoveSizes);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QAccessible::installUpdateHandler(ReadWhatIsTold);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
