// Start-up of the main window with a large outline reopened, against loading that file alone; switching tabs
// between two large documents; and the peak memory of the whole program against pugixml loading the same file.
#include "benchoutlines.h"
#include "app/appoptions.h"
#include "app/childframe.h"
#include "app/mainframe.h"
#include "app/tarvoapp.h"
#include "data/outlinefile.h"
#include "outline/outlinectrl.h"
#include "outline/tarvoview.h"
#include "settings/configuration.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts the paint events that reach the widgets inside one window.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* within) : m_within(within) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    [[nodiscard]] int Count() const { return m_count; }
    void SetWithin(QWidget* within) {
        m_within = within;
        m_count = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The rows are painted on the control's viewport.
        const auto* ctrl = qobject_cast<COutlineCtrl*>(watched->parent());
        if (event->type() == QEvent::Paint && ctrl && watched == ctrl->viewport() && m_within &&
            m_within->isAncestorOf(ctrl))
            ++m_count;
        return false;
    }

private:
    QWidget* m_within;
    int m_count = 0;
};

// Runs the event loop until the outline inside window has painted.
void WaitForOutlinePaint(PaintCounter& counter) {
    while (counter.Count() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::unique_ptr<CTarvoApp> StartWith(const QString& configDir, const QStringList& files) {
    CAppOptions options;
    options.configDir = configDir;
    options.files = files;
    auto app = std::make_unique<CTarvoApp>(options);
    app->SetMessageSink([](const QString&) {});
    return app;
}

// Start-up to the first painted outline with the outline recorded at the last exit, and loading the same file
// alone; fastest of the iterations each.
void BM_StartupToFirstPaint(benchmark::State& state) {
    const std::string path = BenchOutline(state.range(0));
    QTemporaryDir config;
    {
        CConfiguration recorded(config.path().toStdString());
        recorded.GetAppSettings()->AddOpenFile(path);
        recorded.Save();
    }
    double bestStartup = 1e9, bestLoad = 1e9;
    for (auto _ : state) {
        auto start = Clock::now();
        int cell = 0;
        auto root = LoadOutline(path, &cell);
        bestLoad = std::min(bestLoad, Seconds(start));
        root.reset();

        start = Clock::now();
        auto app = StartWith(config.path(), {});
        PaintCounter counter(nullptr);
        app->InitWindow(/*reopenRecorded=*/true);
        counter.SetWithin(app->FrameOf(app->Documents().back()));
        WaitForOutlinePaint(counter);
        bestStartup = std::min(bestStartup, Seconds(start));
        state.SetIterationTime(Seconds(start));
        app.reset();
        QCoreApplication::processEvents();
    }
    state.counters["load_ms"] = bestLoad * 1e3;
    state.counters["startup_ms"] = bestStartup * 1e3;
    state.counters["ratio"] = bestStartup / bestLoad;
}
BENCHMARK(BM_StartupToFirstPaint)->Setup(MakeOutlineOfRange)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One tab switch between two large documents: its time and the paints of the outline it brings up.
void BM_SwitchTabs(benchmark::State& state) {
    QTemporaryDir config, copies;
    const QString a = copies.filePath("a.xml"), b = copies.filePath("b.xml");
    QFile::copy(QString::fromStdString(BenchOutline(state.range(0))), a);
    QFile::copy(QString::fromStdString(BenchOutline(state.range(0))), b);
    auto app = StartWith(config.path(), {a, b});
    app->InitWindow(/*reopenRecorded=*/false);
    CMainFrame* frame = app->MainFrame();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    PaintCounter counter(frame);
    int switches = 0, paints = 0;
    for (auto _ : state) {
        CChildFrame* other = app->FrameOf(app->Documents().at(switches % 2 == 0 ? 0 : 1));
        counter.SetWithin(other);
        const auto start = Clock::now();
        frame->ActivateChildFrame(other);
        WaitForOutlinePaint(counter);
        state.SetIterationTime(Seconds(start));
        // Whatever else the switch still asks to paint.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        paints += counter.Count();
        ++switches;
    }
    state.counters["paints_per_switch"] = static_cast<double>(paints) / switches;
}
BENCHMARK(BM_SwitchTabs)->Setup(MakeOutlineOfRange)->Arg(10000)->Arg(100000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peak resident memory of a program, in megabytes, as /usr/bin/time reports it. A child forked from this
// process would start from this process's own peak, so the small time program stands between.
double PeakMB(const std::vector<std::string>& args) {
    QTemporaryDir scratch;
    const std::string report = QDir(scratch.path()).filePath("peak").toStdString();
    std::vector<std::string> command{"/usr/bin/time", "-f", "%M", "-o", report};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& arg : command)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    QFile file(QString::fromStdString(report));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !file.open(QIODevice::ReadOnly)) return -1.0;
    return file.readAll().trimmed().toDouble() / 1024.0;
}

// The whole program opening and painting the outline (the screenshot job) against a program that only parses
// it with pugixml.
void BM_PeakMemory(benchmark::State& state) {
    const std::string path = BenchOutline(state.range(0));
    QTemporaryDir scratch;
    const std::string shot = QDir(scratch.path()).filePath("shot.png").toStdString();
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    double tarvo = 0, pugixml = 0;
    for (auto _ : state) {
        tarvo = PeakMB({TARVO_EXE, "--screenshot", shot, path, "--config-dir", scratch.path().toStdString()});
        pugixml = PeakMB({self, "--pugixml-peak", path});
    }
    state.counters["tarvo_MB"] = tarvo;
    state.counters["pugixml_MB"] = pugixml;
    state.counters["ratio"] = tarvo / pugixml;
}
BENCHMARK(BM_PeakMemory)->Setup(MakeOutlineOfRange)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The comparison program: parse the file with pugixml and end.
    if (argc == 3 && std::strcmp(argv[1], "--pugixml-peak") == 0) {
        pugi::xml_document document;
        return document.load_file(argv[2]) ? 0 : 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
