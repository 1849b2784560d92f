// The window's command line, and where the program's own settings and its recent files go.
#include "app/appoptions.h"
#include "app/programsettings.h"
#include "app/recentfilelist.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Every case that writes settings does so in a temporary folder, which is removed with its
// QTemporaryDir.
class TestAppOptions : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void privateFolderKeepsProgramSettingsInside();
    void recentFilesKeepFourNewestFirst();
    void recentFilesSurviveARestart();
};

// Options may stand before or after the files. The folder and the screenshot path are compared in
// failing rows too, so "screenshot of two files" still expects "o.png" beside its error; the files
// of a failing row are not compared.
void TestAppOptions::parse_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("configDir");
    QTest::addColumn<QString>("screenshot");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("fails");
    QTest::newRow("nothing") << QStringList() << ""
                             << "" << QStringList() << false;
    QTest::newRow("files") << QStringList{"a.xml", "b.xml"} << ""
                           << "" << QStringList{"a.xml", "b.xml"} << false;
    QTest::newRow("config dir before") << QStringList{"--config-dir", "/c", "a.xml"} << "/c"
                                       << "" << QStringList{"a.xml"} << false;
    QTest::newRow("config dir after") << QStringList{"a.xml", "--config-dir", "/c"} << "/c"
                                      << "" << QStringList{"a.xml"} << false;
    QTest::newRow("config dir missing") << QStringList{"--config-dir"} << ""
                                        << "" << QStringList() << true;
    // An empty folder name is refused just as a missing one is.
    QTest::newRow("config dir empty") << QStringList{"--config-dir", ""} << ""
                                      << "" << QStringList() << true;
    QTest::newRow("screenshot") << QStringList{"--screenshot", "out.png", "a.xml"} << ""
                                << "out.png" << QStringList{"a.xml"} << false;
    QTest::newRow("screenshot of two files") << QStringList{"--screenshot", "o.png", "a.xml", "b.xml"} << ""
                                             << "o.png" << QStringList{"a.xml", "b.xml"} << true;
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << ""
                                    << "" << QStringList() << true;
    // After "--" nothing is read as an option, so a file whose name begins with dashes can be
    // opened.
    QTest::newRow("file after --") << QStringList{"--", "--odd.xml"} << ""
                                   << "" << QStringList{"--odd.xml"} << false;
}

void TestAppOptions::parse() {
    QFETCH(QStringList, args);
    const CAppOptions options = ParseAppOptions(args);
    QTEST(options.configDir, "configDir");
    QTEST(options.screenshotPath, "screenshot");
    QFETCH(bool, fails);
    QCOMPARE(!options.error.isEmpty(), fails);
    // QTEST compares with the column of that name in the current row.
    if (!fails) QTEST(options.files, "files");
}

void TestAppOptions::privateFolderKeepsProgramSettingsInside() {
    QTemporaryDir folder;
    const CProgramSettingsPlace place = ResolveProgramSettingsPlace(folder.path());
    QVERIFY(place.isPrivate);
    QCOMPARE(place.folder, folder.path());
    auto settings = OpenProgramSettings(place);
    settings->setValue("probe", 1);
    // Writes the value out at once, so the check for the file need not wait until the settings
    // object is destroyed.
    settings->sync();
    // cleanPath() evens out redundant separators, so that only a different place makes the
    // comparison fail.
    QCOMPARE(QDir::cleanPath(settings->fileName()), QDir(folder.path()).filePath("Tarvo.ini"));
    QVERIFY(QFile::exists(QDir(folder.path()).filePath("Tarvo.ini")));
}

// After five names the list is 5, 4, 3, 2 and the oldest, 1, has dropped out. Adding 3 again moves
// it to the front without a second entry: 3, 5, 4, 2.
void TestAppOptions::recentFilesKeepFourNewestFirst() {
    QTemporaryDir folder;
    QSettings settings(QDir(folder.path()).filePath("Tarvo.ini"), QSettings::IniFormat);
    CRecentFileList recent(settings);
    for (const char* name : {"/d/1.xml", "/d/2.xml", "/d/3.xml", "/d/4.xml", "/d/5.xml", "/d/3.xml"})
        recent.Add(name);
    QCOMPARE(recent.Files(), (QStringList{"/d/3.xml", "/d/5.xml", "/d/4.xml", "/d/2.xml"}));
    // The free place stays free; 1 does not come back.
    recent.Remove("/d/5.xml");
    QCOMPARE(recent.Files(), (QStringList{"/d/3.xml", "/d/4.xml", "/d/2.xml"}));
    // A relative name is stored as an absolute path, so the entry still fits when the program runs
    // in another folder.
    recent.Add("relative.xml");
    QCOMPARE(recent.Files().first(), QDir::current().absoluteFilePath("relative.xml"));
}

void TestAppOptions::recentFilesSurviveARestart() {
    QTemporaryDir folder;
    const QString ini = QDir(folder.path()).filePath("Tarvo.ini");
    {
        // The inner block ends the first settings object, which writes out what is pending, before
        // another reads the file.
        QSettings settings(ini, QSettings::IniFormat);
        CRecentFileList recent(settings);
        for (const char* name : {"/d/1.xml", "/d/2.xml", "/d/3.xml", "/d/4.xml", "/d/5.xml"})
            recent.Add(name);
        recent.Save();
        // The first Save() wrote 5, 4, 3, 2 as File1 to File4. With 2 removed, the second must
        // also delete File4, or the removed file would return on reloading.
        recent.Remove("/d/2.xml");
        recent.Save();
    }
    QSettings settings(ini, QSettings::IniFormat);
    QCOMPARE(settings.value("Recent File List/File1").toString(), QString("/d/5.xml"));
    QVERIFY(!settings.contains("Recent File List/File4"));
    CRecentFileList reloaded(settings);
    QCOMPARE(reloaded.Files(), (QStringList{"/d/5.xml", "/d/4.xml", "/d/3.xml"}));
}

// A core application without a GUI is enough, since no case shows a window.
QTEST_GUILESS_MAIN(TestAppOptions)
#include "test_appoptions.moc"
