// Settings reach the disk while Tarvo runs: the OK of the Filters dialog and of the Preferences sheet writes at
// once, the window size a moment later, and a copy killed with SIGKILL leaves the recent files and the pane sizes
// it had. The recent-file list keeps what another copy wrote.
#include "appfixture.h"

#include "app/filterbar.h"
#include "app/instancechecker.h"
#include "app/recentfilelist.h"
#include "app/settingswriter.h"
#include "dialogs/filterlistctrl.h"
#include "dialogs/filtersdlg.h"
#include "dialogs/treepropsheet.h"
#include "outline/commandtable.h"

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {

constexpr int kWaitMs = 15000;

// Runs act on the next modal dialog of type T once it is up.
template <typename T> void WhenShown(std::function<void(T*)> act) {
    QTimer::singleShot(20, [act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(dialog);
            return;
        }
        WhenShown<T>(act);
    });
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of the program on the offscreen platform; killed at the end of the test if it still runs.
class Copy {
public:
    explicit Copy(const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(env);
        m_process.start(TARVO_EXE, arguments);
    }
    ~Copy() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished();
    }
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
};

} // namespace

class TestSettingsWrites : public QObject {
    Q_OBJECT

private slots:
    void filtersOkWritesTheFiltersFileAtOnce();
    void preferencesOkWritesTheConfigurationFileAtOnce();
    void windowSizeIsWrittenAMomentLater();
    void recentFilesKeepWhatAnotherCopyWrote();
    void aKilledCopyLeavesItsSettings();
};

void TestSettingsWrites::filtersOkWritesTheFiltersFileAtOnce() {
    AppFixture f;
    f.WriteFilters({"Kept"});
    f.Start();
    const QString filters = QDir(f.ConfigDir()).filePath("TarvoFilters.xml");
    WhenShown<CFiltersDlg>([](CFiltersDlg* dialog) {
        dialog->List()->SelectRow(0);
        QTest::mouseClick(dialog->AddButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(f.Frame().FilterBar()->FiltersButton(), Qt::LeftButton);
    // No waiting: the file holds the new filter as soon as the dialog is gone.
    const QByteArray text = ReadFile(filters);
    QVERIFY2(text.contains("name=\"New Filter\""), text.constData());
    QVERIFY(text.contains("name=\"Kept\""));
}

void TestSettingsWrites::preferencesOkWritesTheConfigurationFileAtOnce() {
    AppFixture f;
    f.Start();
    const QString file = QDir(f.ConfigDir()).filePath("TarvoConfigurationFile.xml");
    QTRY_VERIFY_WITH_TIMEOUT(!f.App().SettingsWriter()->IsPending(), kWaitMs);
    QFile::remove(file);
    WhenShown<CTreePropSheet>([](CTreePropSheet* sheet) {
        const auto found = sheet->Tree()->findItems("Tarvo", Qt::MatchExactly | Qt::MatchRecursive);
        sheet->Tree()->setCurrentItem(found.front());
        auto* yearFirst = sheet->findChild<QAbstractButton*>("radio1005");
        QTest::mouseClick(yearFirst, Qt::LeftButton, Qt::NoModifier, QPoint(6, yearFirst->height() / 2));
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    });
    f.Frame().Action(cmdid::kDisplayOptionsButton)->trigger();
    // No waiting: the OK wrote the file before the sheet was gone.
    QVERIFY2(ReadFile(file).contains("dateformat=\"yyyymmdd\""), ReadFile(file).constData());
}

void TestSettingsWrites::windowSizeIsWrittenAMomentLater() {
    AppFixture f;
    f.Start();
    const QString file = QDir(f.ConfigDir()).filePath("TarvoConfigurationFile.xml");
    QVERIFY(QTest::qWaitForWindowExposed(&f.Frame()));
    QTRY_VERIFY_WITH_TIMEOUT(!f.App().SettingsWriter()->IsPending(), kWaitMs);
    // Several sizes in a row are one write, of the last.
    for (const int width : {500, 520, 540})
        f.Frame().resize(width, 400);
    QVERIFY(f.App().SettingsWriter()->IsPending());
    const auto storedWidth = [&] {
        CConfiguration stored(f.ConfigDir().toStdString());
        const WindowRect rect = stored.AppSettings().GetWindowRect();
        return rect.right - rect.left;
    };
    QTRY_COMPARE_WITH_TIMEOUT(storedWidth(), f.Frame().geometry().width(), kWaitMs);
    QCOMPARE(f.Frame().geometry().width(), 540);
}

void TestSettingsWrites::recentFilesKeepWhatAnotherCopyWrote() {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Tarvo.ini");
    QSettings mineSettings(ini, QSettings::IniFormat);
    CRecentFileList mine(mineSettings);
    {
        QSettings otherSettings(ini, QSettings::IniFormat);
        CRecentFileList other(otherSettings);
        other.Add("/elsewhere/theirs.xml");
        other.Save();
    }
    // Unchanged here: the list of the other copy is taken, not written over.
    mine.Save();
    QCOMPARE(mine.Files(), QStringList{"/elsewhere/theirs.xml"});
    // Changed here: this copy's list is written.
    mine.Add("/here/mine.xml");
    mine.Save();
    QSettings reread(ini, QSettings::IniFormat);
    QCOMPARE(CRecentFileList(reread).Files(), (QStringList{"/here/mine.xml", "/elsewhere/theirs.xml"}));
}

void TestSettingsWrites::aKilledCopyLeavesItsSettings() {
    QTemporaryDir config, files;
    const QString handed = files.filePath("handed.xml");
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(write(handed, "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo><item><title>x</title></item>"
                          "</VedovoZovoVudo>"));
    // A window rectangle on no screen: the window moves onto one, which is a change to write.
    const QString configuration = QDir(config.path()).filePath("TarvoConfigurationFile.xml");
    QVERIFY(write(configuration, "<?xml version='1.0' encoding='utf-8'?><Tarvo><app dateformat='ddmmyyyy' "
                                 "left='9000' top='9000' right='9600' bottom='9400'/></Tarvo>"));
    Copy first({"--config-dir", config.path()});
    QVERIFY(WaitUntilRunning(config.path(), kWaitMs));
    Copy second({"--config-dir", config.path(), handed});
    QVERIFY(second.Process().waitForFinished(kWaitMs));

    // The handed file enters the recent files; it and the new place reach the disk without an exit.
    const QString ini = QDir(config.path()).filePath("Tarvo.ini");
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(ini).contains(handed.toUtf8()), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!ReadFile(configuration).contains("9000"), kWaitMs);
    first.Process().kill(); // SIGKILL: nothing of the program runs any more
    QVERIFY(first.Process().waitForFinished(kWaitMs));

    QSettings stored(ini, QSettings::IniFormat);
    QCOMPARE(stored.value("Recent File List/File1").toString(), handed);
    CConfiguration reread(config.path().toStdString());
    QVERIFY(reread.Messages().empty());
    QVERIFY(reread.AppSettings().GetWindowRect().left < 9000);
    QCOMPARE(reread.AppSettings().GetDateFormat(), std::string("ddmmyyyy"));
}

QTEST_MAIN(TestSettingsWrites)
#include "test_settingswrites.moc"
