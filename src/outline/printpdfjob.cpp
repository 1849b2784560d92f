#include "outline/printpdfjob.h"

#include "data/exitrelease.h"
#include "data/outlinefile.h"
#include "outline/printlayout.h"
#include "outline/printoutline.h"
#include "settings/configuration.h"
#include "settings/settingsfolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// A fresh file of the job's own beside OUT, which the printer writes and which is renamed over OUT only when it is
// whole. A name of its own for each run, so that no file already there (a link to the document, say) is written.
class PdfTemporary {
public:
    explicit PdfTemporary(const std::string& out) : m_out(out), m_name(FolderOf(out) + "/.tarvo-pdf-XXXXXX") {
        m_descriptor = ::mkostemp(m_name.data(), O_CLOEXEC);
        if (m_descriptor < 0) {
            m_error = Reason("cannot create a file in " + FolderOf(out), errno);
            m_name.clear();
        }
    }
    ~PdfTemporary() {
        if (m_descriptor >= 0) ::close(m_descriptor);
        if (!m_name.empty()) ::unlink(m_name.c_str());
    }
    PdfTemporary(const PdfTemporary&) = delete;
    PdfTemporary& operator=(const PdfTemporary&) = delete;

    [[nodiscard]] bool Created() const { return m_descriptor >= 0; }
    [[nodiscard]] const std::string& Name() const { return m_name; }
    [[nodiscard]] const std::string& Error() const { return m_error; }

    // Gives the file the mode a new file gets (or OUT's, when it exists), flushes it and renames it over OUT, once
    // it is sure that the name still means the file that was written.
    bool Commit() {
        struct stat written {};
        struct stat named {};
        if (::fstat(m_descriptor, &written) != 0) return Fail("cannot write " + m_out);
        if (::lstat(m_name.c_str(), &named) != 0 || named.st_dev != written.st_dev || named.st_ino != written.st_ino)
            return Fail("cannot write " + m_out, EEXIST);
        if (::fchmod(m_descriptor, ModeForOut()) != 0 || ::fsync(m_descriptor) != 0)
            return Fail("cannot write " + m_out);
        if (::rename(m_name.c_str(), m_out.c_str()) != 0) return Fail("cannot replace " + m_out);
        m_name.clear();
        return true;
    }

private:
    bool Fail(const std::string& what, int error = errno) {
        m_error = Reason(what, error);
        return false;
    }

    [[nodiscard]] mode_t ModeForOut() const {
        struct stat info {};
        if (::stat(m_out.c_str(), &info) == 0) return info.st_mode & 07777;
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }

    std::string m_out;
    std::string m_name;
    std::string m_error;
    int m_descriptor = -1;
};

// Why out cannot take the PDF, or empty when it can: only a regular file is replaced (a FIFO, a device or a folder
// would otherwise be swapped for a file), and a link to a file is replaced by the PDF itself.
std::string RefusalOfOut(const std::string& out) {
    struct stat info {};
    if (::stat(out.c_str(), &info) != 0) return errno == ENOENT ? std::string() : std::strerror(errno);
    return S_ISREG(info.st_mode) ? std::string() : "not a regular file; it is not replaced";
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
    if (const std::string refusal = RefusalOfOut(parsed.out); !refusal.empty()) {
        std::cerr << parsed.out << ": " << refusal << "\n";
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

    PdfTemporary partial(parsed.out);
    if (!partial.Created()) {
        std::cerr << parsed.out << ": cannot write the PDF: " << partial.Error() << "\n";
        return 1;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(partial.Name()));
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
    if (!printed || !partial.Commit()) {
        std::cerr << parsed.out << ": cannot write the PDF: " << (printed ? partial.Error() : reason) << "\n";
        return 1;
    }
    LeaveToProcessExit(std::move(root));
    return 0;
}
