// Whether the window keeps answering while long work runs: a 1 ms timer on the interface thread records the longest
// gap between its ticks (the longest stretch the thread was held up) while the work runs to its end inside the
// event loop. Typing a word into the find bar (no match, non-ASCII text), saving, closing a document, and the
// recovery copy's deadline under steady edits. The figure to reach is a longest gap under 50 ms.
#include "benchoutlines.h"
#include "outline/documentwindow.h"
#include "outline/findbar.h"
#include "outline/outlinectrl.h"
#include "outline/quickfind.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"
#include "outline/treebuffer.h"

#include "app/recoverykeeper.h"
#include "data/hugepageheap.h"
#include "data/outlineitem.h"
#include "settings/configuration.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Ticks every millisecond on the interface thread; the longest gap between two ticks is how long the thread was
// held up at most while the probe ran.
class GapProbe {
public:
    GapProbe() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        m_longest = {};
        m_last = Clock::now();
        m_timer.start();
    }
    // The longest gap, counting the one still open.
    Clock::duration Stop() {
        Tick();
        m_timer.stop();
        return m_longest;
    }

private:
    void Tick() {
        const Clock::time_point now = Clock::now();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    Clock::time_point m_last;
    Clock::duration m_longest{};
};

// Runs the event loop until done() says so.
void SpinUntil(const std::function<bool()>& done) {
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Starts work from inside the event loop, as a menu command or a key would, and spins until done() is true;
// the probe's longest gap covers both.
Clock::duration LongestGap(const std::function<void()>& work, const std::function<bool()>& done) {
    GapProbe probe;
    probe.Start();
    QTimer::singleShot(0, work);
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    SpinUntil(done);
    return probe.Stop();
}

CConfiguration& Configuration() {
    static CConfiguration* config = [] {
        const std::string folder = BenchScratchPath("settings");
        std::filesystem::create_directories(folder);
        return &CreateConfiguration(folder);
    }();
    return *config;
}

CTreeBuffer& TreeBuffer() {
    static CTreeBuffer buffer;
    return buffer;
}

// A document opened from a copy of the outline (saves write it), in a shown window.
struct OpenDocument {
    explicit OpenDocument(std::int64_t items) {
        path = BenchScratchPath("responsive-" + std::to_string(items) + ".xml");
        std::filesystem::copy_file(BenchOutline(items), path, std::filesystem::copy_options::overwrite_existing);
        QString error;
        doc = CTarvoDoc::Open(Configuration(), QString::fromStdString(path), &error);
        if (!doc) throw std::runtime_error(error.toStdString());
        window = std::make_unique<CDocumentWindow>(*doc, Configuration(), TreeBuffer());
        window->resize(1000, 700);
        window->show();
        QImage canvas(window->size(), QImage::Format_RGB32);
        window->render(&canvas);
    }
    [[nodiscard]] COutlineCtrl& Ctrl() const { return *doc->GetOutlineCtrl(); }
    std::string path;
    std::unique_ptr<CTarvoDoc> doc;
    std::unique_ptr<CDocumentWindow> window;
};

void SendKey(QWidget* widget, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

constexpr int kKeyIntervalMs = 30;

// A word typed into the find bar one key per event, each key a separate event as a user types; done once the
// bar shows its result for the whole word. Each iteration starts from an empty bar at the first row.
void TypeWord(benchmark::State& state, const QString& word) {
    OpenDocument open(state.range(0));
    CFindBar& bar = *open.window->GetFindBar();
    open.window->OpenFind();
    Clock::duration longest{};
    Clock::duration longestKey{};
    Clock::duration longestScan{};
    for (auto _ : state) {
        bar.Edit()->clear();
        open.Ctrl().SelectRow(0);
        const Clock::time_point start = Clock::now();
        // Each key some time after the one before, as a quick typist types.
        std::function<void(int)> type = [&](int i) {
            const Clock::time_point sent = Clock::now();
            SendKey(bar.Edit(), 0, QString(word.at(i)));
            longestKey = std::max(longestKey, Clock::now() - sent);
            if (i + 1 < word.size()) QTimer::singleShot(kKeyIntervalMs, [&type, i] { type(i + 1); });
        };
        const Clock::duration gap =
            LongestGap([&] { type(0); },
                       [&] { return bar.Edit()->text() == word && !bar.ResultText().isEmpty() && !bar.IsCounting(); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        longest = std::max(longest, gap);
        // The reference, in the same iteration: each key's search as one whole scan of the outline, as a key
        // cost the window before.
        CFindRun::Scope scope = open.window->GetView()->FindScope();
        for (int length = 1; length <= word.size(); ++length) {
            const Clock::time_point scanned = Clock::now();
            benchmark::DoNotOptimize(quickfind::Find(*scope.top, scope.rule, word.left(length), nullptr,
                                                     quickfind::Direction::Forward, /*includeFrom=*/true));
            longestScan = std::max(longestScan, Clock::now() - scanned);
        }
    }
    state.counters["longest_gap_ms"] = Ms(longest);
    state.counters["whole_scan_key_ms"] = Ms(longestScan);
    // The key event itself: the search's first slice and showing what it found.
    state.counters["longest_key_ms"] = Ms(longestKey);
}

void FindNoMatch(benchmark::State& state) {
    TypeWord(state, QStringLiteral("zqxjv"));
}

// Letters outside ASCII in the query, and so in the comparison of every text.
void FindNonAscii(benchmark::State& state) {
    TypeWord(state, QStringLiteral("Ärger über Öl"));
}

// File > Save of a modified document to its own path, until the document is saved; paired with the blocking save
// of the same tree in the same iteration (the reference: what the window waited for before).
void Save(benchmark::State& state) {
    OpenDocument open(state.range(0));
    Clock::duration longest{};
    Clock::duration longestBlocking{};
    for (auto _ : state) {
        open.doc->SetModified();
        const Clock::time_point start = Clock::now();
        longest =
            std::max(longest, LongestGap([&] { open.doc->SaveInBackground(); }, [&] { return !open.doc->IsSaving(); }));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (open.doc->IsModified()) throw std::runtime_error("the save did not end in a saved document");
        open.doc->SetModified();
        longestBlocking = std::max(longestBlocking, LongestGap([&] { open.doc->Save(); }, [] { return true; }));
    }
    state.counters["longest_gap_ms"] = Ms(longest);
    state.counters["blocking_gap_ms"] = Ms(longestBlocking);
}

// Closing a document window and its document, as the File menu's Close does once the document may close, until
// its items are freed.
void Close(benchmark::State& state) {
    Clock::duration longest{};
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OpenDocument>(state.range(0));
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        longest = std::max(longest, LongestGap(
                                        [&] {
                                            open->window.reset();
                                            open->doc.reset();
                                        },
                                        [] { return !CTarvoDoc::IsDisposing(); }));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["longest_gap_ms"] = Ms(longest);
}

// Steady edits (a title changed every 50 ms) keep restarting the recovery copy's slices; the deadline then sees
// the copy written. Until the copy is on disk.
void RecoveryDeadline(benchmark::State& state) {
    OpenDocument open(state.range(0));
    const std::string folder = BenchScratchPath("recovery");
    std::filesystem::create_directories(folder);
    RecoveryKeeper::Timing timing;
    timing.poll = std::chrono::milliseconds(20);
    timing.quiet = std::chrono::milliseconds(1000);
    timing.longestWait = std::chrono::milliseconds(100);
    timing.deadline = std::chrono::milliseconds(300);
    Clock::duration longest{};
    COutlineItem* edited = COutlineCtrl::ItemOf(open.Ctrl().GetNode(1));
    for (auto _ : state) {
        RecoveryKeeper keeper([&open] { return open.doc->GetRoot(); }, QString::fromStdString(folder),
                              QString::fromStdString(open.path), timing, nullptr);
        bool written = false;
        QObject::connect(&keeper, &RecoveryKeeper::CopyWritten, [&written] { written = true; });
        QTimer edits;
        int n = 0;
        QObject::connect(&edits, &QTimer::timeout,
                         [&] { edited->SetItemValue("title", "edit " + std::to_string(++n)); });
        edits.start(50);
        open.doc->SetModified();
        const Clock::time_point start = Clock::now();
        longest = std::max(longest, LongestGap([] {}, [&written] { return written; }));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        edits.stop();
    }
    state.counters["longest_gap_ms"] = Ms(longest);
}

void Sizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

} // namespace

BENCHMARK(FindNoMatch)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(FindNonAscii)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(Save)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(Close)->Setup(MakeOutlineOfRange)->Apply(Sizes);
BENCHMARK(RecoveryDeadline)->Setup(MakeOutlineOfRange)->Apply(Sizes);

int main(int argc, char** argv) {
    // The heap as the program has it (tarvo's main does the same), or a save's snapshot costs what it no longer does.
    StartWithHugePageHeap(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
