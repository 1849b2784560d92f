#include "app/tarvomain.h"

#include "app/appicons.h"
#include "app/appoptions.h"
#include "app/mainframe.h"
#include "app/tarvoapp.h"
#include "app/terminationsignal.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageWriter>

#include <cstring>
#include <iostream>

namespace {

constexpr const char* kUsage = "usage: tarvo [--config-dir DIR] [FILE...]\n"
                               "       tarvo --screenshot OUT.png [FILE] [--config-dir DIR]\n";

bool AsksForScreenshot(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0) return true;
    return false;
}

QStringList RawArguments(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

// Without a screen Qt would abort while starting; the user gets a plain reason instead.
bool HasDisplay() {
#ifdef Q_OS_LINUX
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

QStringList ProgramArguments(const QApplication& app) {
    QStringList args = app.arguments();
    args.removeFirst();
    return args;
}

// The window on the offscreen platform with one file (or a new document), after its first paint, as a PNG.
// Nothing of the run is written: neither the document nor the settings.
int RunScreenshot(QApplication& app, const CAppOptions& options) {
    CTarvoApp tarvo(options);
    tarvo.SetSettingsReadOnly(true);
    bool failed = false;
    tarvo.SetMessageSink([&failed](const QString& text) {
        std::cerr << "tarvo: " << text.toStdString() << "\n";
        failed = true;
    });
    tarvo.InitWindow(/*reopenRecorded=*/false);
    if (failed) return 1;
    CMainFrame* frame = tarvo.MainFrame();
    for (int round = 0; round < 5; ++round)
        app.processEvents();
    const QImage shot = frame->grab().toImage();
    QImageWriter writer(options.screenshotPath, "png");
    if (!writer.write(shot)) {
        std::cerr << "tarvo: cannot write " << options.screenshotPath.toStdString() << ": "
                  << writer.errorString().toStdString() << "\n";
        return 1;
    }
    std::cout << QFileInfo(options.screenshotPath).absoluteFilePath().toStdString() << "\n";
    return 0;
}

} // namespace

int RunTarvoWindow(int argc, char** argv) {
    // Bad options are reported before Qt needs a screen (Qt's own options, with one dash, pass here).
    if (const CAppOptions early = ParseAppOptions(RawArguments(argc, argv)); !early.error.isEmpty()) {
        std::cerr << "tarvo: " << early.error.toStdString() << "\n" << kUsage;
        return 2;
    }
    // A screenshot needs no screen: it is taken on the offscreen platform.
    if (AsksForScreenshot(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!HasDisplay()) {
        std::cerr << "tarvo: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "tarvo --screenshot OUT.png [FILE] shows the window as a picture\n";
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarvo");
    QApplication::setOrganizationName("Local AppWizard-Generated Applications");
    QApplication::setApplicationVersion(TARVO_VERSION);
    QGuiApplication::setDesktopFileName("io.github.tarvo.Tarvo");
    AppIcons::InitResources();
    QApplication::setWindowIcon(AppIcons::Program());

    const CAppOptions options = ParseAppOptions(ProgramArguments(app));
    if (!options.error.isEmpty()) {
        std::cerr << "tarvo: " << options.error.toStdString() << "\n" << kUsage;
        return 2;
    }
    if (!options.screenshotPath.isEmpty()) return RunScreenshot(app, options);

    CTarvoApp tarvo(options);
    switch (tarvo.InitInstance()) {
    case CTarvoApp::StartResult::kHandedOver:
        return 0;
    case CTarvoApp::StartResult::kFailed:
        tarvo.ExitInstance();
        return 1;
    case CTarvoApp::StartResult::kRunning:
        break;
    }
    // A request to end closes the window as the user would; a document's Cancel keeps the program running.
    CTerminationSignal termination;
    QObject::connect(&termination, &CTerminationSignal::Requested, tarvo.MainFrame(), &QWidget::close);
    QObject::connect(tarvo.MainFrame(), &CMainFrame::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    const int status = QApplication::exec();
    tarvo.ExitInstance();
    return status;
}
