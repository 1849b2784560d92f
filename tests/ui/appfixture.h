#pragma once

// The real main window on a scratch settings folder, with the user's answers given by the test and the
// messages it would show collected.
#include "app/appoptions.h"
#include "app/childframe.h"
#include "app/instancechecker.h"
#include "app/mainframe.h"
#include "app/tarvoapp.h"
#include "data/recoverycopy.h"
#include "outline/savequestion.h"
#include "outline/tarvodoc.h"
#include "outline/tarvoview.h"
#include "settings/configuration.h"
#include "testsupport/testoutline.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

class AppFixture {
public:
    AppFixture() { QDir().mkpath(m_files.path()); }

    [[nodiscard]] QString ConfigDir() const { return m_config.path(); }
    [[nodiscard]] QString FilePath(const QString& name) const { return QDir(m_files.path()).filePath(name); }

    // An outline of top items with the given titles.
    QString WriteOutline(const QString& name, const QStringList& titles) const {
        QByteArray xml = "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>";
        for (const QString& title : titles)
            xml += "<item><title>" + title.toUtf8() + "</title></item>";
        xml += "</VedovoZovoVudo>";
        return WriteFile(name, xml);
    }
    QString WriteFile(const QString& name, const QByteArray& bytes) const {
        QFile file(FilePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    // Listed filters, each a single condition: the title contains value.
    void WriteFilters(const QStringList& names, const QString& value = "a") const {
        QByteArray xml = "<?xml version='1.0' encoding='utf-8'?><filter name=\"Root Filter, do not edit\">";
        for (const QString& name : names)
            xml += "<filter name=\"" + name.toUtf8() +
                   "\" isListed=\"1\" logic=\"-\" attr=\"item\" condition=\"contains\" value=\"" + value.toUtf8() +
                   "\"/>";
        xml += "</filter>";
        QFile file(QDir(ConfigDir()).filePath("TarvoFilters.xml"));
        file.open(QIODevice::WriteOnly);
        file.write(xml);
    }
    // The open-file list of a last run, through the configuration itself.
    void RecordOpenFiles(const QStringList& paths) const {
        CConfiguration configuration(ConfigDir().toStdString());
        for (const QString& path : paths)
            configuration.GetAppSettings()->AddOpenFile(path.toStdString());
        configuration.Save();
    }
    // The open-file list as the configuration file holds it now.
    [[nodiscard]] QStringList StoredOpenFiles() const {
        CConfiguration configuration(ConfigDir().toStdString());
        QStringList files;
        const CPropTarvo* app = configuration.GetAppSettings();
        for (int i = 0; i < app->GetOpenFileCount(); ++i)
            files.append(QString::fromStdString(app->GetOpenFile(i)));
        return files;
    }

    CTarvoApp& Start(const QStringList& files = {}, bool reopen = true) {
        Make(files);
        m_app->InitWindow(reopen);
        return *m_app;
    }
    // The whole start-up of a first copy, with the single-instance guard listening for later copies.
    CTarvoApp::StartResult StartGuarded(const QStringList& files = {}) {
        Make(files);
        return m_app->InitInstance();
    }

    [[nodiscard]] CTarvoApp& App() const { return *m_app; }
    [[nodiscard]] CMainFrame& Frame() const { return *m_app->MainFrame(); }
    [[nodiscard]] QStringList DocumentTitles() const {
        QStringList titles;
        for (const CTarvoDoc* doc : m_app->Documents())
            titles.append(doc->GetTitle());
        return titles;
    }
    [[nodiscard]] CChildFrame* FrameOf(int index) const { return m_app->FrameOf(m_app->Documents().at(index)); }
    [[nodiscard]] CTarvoView* ViewOf(int index) const { return FrameOf(index)->GetView(); }
    [[nodiscard]] QString Caption() const { return Frame().windowTitle().remove(QStringLiteral("[*]")); }

    QStringList messages;
    QStringList questions;
    bool answerYes = false;
    bool realSaveQuestion = false; // the close prompt's real box, for the test to answer
    QString savePath;
    RecoveryQuestion recoveryQuestion;

private:
    void Make(const QStringList& files) {
        CAppOptions options;
        options.configDir = ConfigDir();
        options.files = files;
        m_app = std::make_unique<CTarvoApp>(options);
        m_app->SetMessageSink([this](const QString& text) { messages.append(text); });
        CTarvoDoc::Prompts prompts;
        prompts.askSave = [this](QWidget* parent, const QString& text) {
            questions.append(text);
            if (realSaveQuestion) return AskToSave(parent, text);
            return answerYes ? CTarvoDoc::SaveAnswer::kYes : CTarvoDoc::SaveAnswer::kNo;
        };
        prompts.chooseSavePath = [this](QWidget*, const QString&, const QString&) { return savePath; };
        prompts.showError = [this](QWidget*, const QString& text) { messages.append(text); };
        m_app->SetPrompts(prompts);
        if (recoveryQuestion) m_app->SetRecoveryQuestion(recoveryQuestion);
    }

    QTemporaryDir m_config;
    QTemporaryDir m_files;
    std::unique_ptr<CTarvoApp> m_app;
};

// The text of a recovery copy of the file original that holds one item titled title.
inline std::string RecoveryCopyText(const std::string& original, const std::string& title) {
    return RecoveryHeader(original) + "<VedovoZovoVudo>" + testsupport::ItemXml(title) + "</VedovoZovoVudo>";
}

// The titles of a document's top items.
inline QStringList TopTitles(const CTarvoDoc& doc) {
    QStringList titles;
    for (const auto& item : doc.GetRoot()->Children())
        titles << QString::fromStdString(item->GetTitle());
    return titles;
}

// Whether a copy of Tarvo answers on the settings folder within timeoutMs.
inline bool WaitUntilRunning(const QString& configDir, int timeoutMs) {
    CInstanceChecker checker(configDir);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (checker.PreviousInstanceRunning()) return true;
        QTest::qWait(50);
    }
    return false;
}
