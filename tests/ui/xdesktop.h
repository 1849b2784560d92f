#pragma once
// The real program on an X server of the test's own (Xvfb), driven with xdotool as a user would: the display, the
// tool, waiting for windows and for conditions, and pictures of the screen.

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

namespace xdesktop {

inline constexpr int kWaitMs = 20000;
inline constexpr int kSettleMs = 1000;

// A display of the test's own, on whatever number is free.
class XServer {
public:
    XServer() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            return;
        m_process.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        QElapsedTimer clock;
        clock.start();
        while (m_display.isEmpty() && clock.elapsed() < kWaitMs && m_process.waitForReadyRead(1000))
            m_display = ":" + QString::fromLatin1(m_process.readAllStandardOutput()).trimmed();
    }
    ~XServer() {
        m_process.kill();
        m_process.waitForFinished();
    }
    [[nodiscard]] const QString& Display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

class Desktop {
public:
    explicit Desktop(QString display) : m_display(std::move(display)) {}

    // Runs a program on this display; its output, trimmed.
    QString Run(const QString& program, const QStringList& args) const {
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.start(program, args);
        tool.waitForFinished(kWaitMs);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    // Runs xdotool with arguments.
    QString Do(const QStringList& args) const { return Run("xdotool", args); }
    [[nodiscard]] QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        return env;
    }
    // The newest shown window whose name matches and of which there are at least count, once there is one and
    // it has had time to paint.
    QString WaitForWindow(const QString& name, int count = 1) const {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWaitMs) {
            const QStringList found = Do({"search", "--onlyvisible", "--name", name}).split('\n', Qt::SkipEmptyParts);
            if (found.size() >= count) {
                QTest::qWait(kSettleMs);
                return found.last();
            }
            QTest::qWait(100);
        }
        return {};
    }
    // The whole screen, for a look when something went wrong.
    void Shoot(const QString& name) const { ShootTo(QString(TARVO_SCREENSHOT_DIR "/%1.png").arg(name)); }
    void ShootTo(const QString& path) const {
        QProcess shot;
        shot.setProcessEnvironment(Environment());
        shot.start("import", {"-window", "root", path});
        shot.waitForFinished(kWaitMs);
    }
    // The whole screen as it is now.
    [[nodiscard]] QImage Screen(const QString& scratchPath) const {
        ShootTo(scratchPath);
        return QImage(scratchPath);
    }

private:
    QString m_display;
};

inline bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kWaitMs) {
        if (done()) return true;
        QTest::qWait(100);
    }
    return done();
}

} // namespace xdesktop
