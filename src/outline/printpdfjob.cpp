#include "outline/printpdfjob.h"

#include "data/outlinefile.h"
#include "outline/printlayout.h"
#include "outline/printoutline.h"
#include "settings/configuration.h"
#include "settings/settingsfolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>

#include <filesystem>
#include <iostream>
#include <memory>

namespace {

struct PrintPdfArgs {
    std::string path;
    std::string out;
    std::string configDir;
};

bool ParseArgs(const std::vector<std::string>& args, PrintPdfArgs& parsed) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--config-dir") {
            if (++i == args.size() || args[i].empty()) return false;
            parsed.configDir = args[i];
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) return false;
    parsed.path = positional[0];
    parsed.out = positional[1];
    return true;
}

// True when out names the document file itself (also through another spelling of its path or a link).
bool IsSameFile(const std::string& path, const std::string& out) {
    std::error_code error;
    if (std::filesystem::equivalent(path, out, error)) return true;
    return std::filesystem::weakly_canonical(path, error) == std::filesystem::weakly_canonical(out, error);
}

} // namespace

int RunPrintPdfJob(int argc, char** argv, const std::vector<std::string>& args) {
    PrintPdfArgs parsed;
    if (!ParseArgs(args, parsed)) {
        std::cerr << "usage: tarvo --print-pdf FILE OUT.pdf [--config-dir DIR]\n";
        return 2;
    }
    if (IsSameFile(parsed.path, parsed.out)) {
        std::cerr << parsed.out << ": is the document itself; it is not overwritten\n";
        return 1;
    }
    int cell = 0;
    std::unique_ptr<COutlineItem> root;
    try {
        root = LoadOutline(parsed.path, &cell);
    } catch (const std::exception& error) {
        std::cerr << parsed.path << ": " << error.what() << "\n";
        return 1;
    }
    CConfiguration& configuration = CreateConfiguration(ResolveSettingsFolder(parsed.configDir));
    configuration.NoteOpenedDocument(parsed.path);
    const CPropDocument* settings = configuration.GetDocumentSettings(DocumentNameOf(parsed.path));

    // Headless whatever the environment says: the job never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvo"));

    // Written beside the target and renamed over it at the end, so a failed run leaves no half-written PDF.
    const std::string partial = parsed.out + ".part";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(partial));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const QString title = QFileInfo(QString::fromStdString(parsed.path)).fileName();
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("Tarvo"));

    CPrintLayout layout;
    layout.SetTitles("Tarvo", title.toStdString());
    layout.SetScreenFont(QApplication::font());
    std::string reason;
    const bool printed = PrintOutline(layout, *root, &settings->Columns(),
                                      configuration.GetAppSettings()->GetDateFormat(), printer, &reason);
    std::error_code error;
    if (printed) std::filesystem::rename(partial, parsed.out, error);
    if (!printed || error) {
        std::filesystem::remove(partial, error);
        std::cerr << parsed.out << ": cannot write the PDF: " << (printed ? error.message() : reason) << "\n";
        return 1;
    }
    return 0;
}
