// The printout as a real PDF: written by `tarvo --print-pdf` and by the print layout on a printer, read back with
// pdfinfo and pdftotext.
#include "dialogfixture.h"

#include "data/outlinefile.h"
#include "outline/printlayout.h"
#include "outline/printoutline.h"
#include "outline/viewprinter.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An item as Tarvo writes one: unmarked unless attributes say otherwise.
QString Item(const QString& title, const QString& attributes = {}, const QString& inner = {}) {
    QString all = attributes;
    if (!all.contains(QLatin1String("checked="))) all += QStringLiteral(" checked=\"no\"");
    if (!all.contains(QLatin1String("deleted="))) all += QStringLiteral(" deleted=\"0\"");
    return QStringLiteral("<item %1><title>%2</title>%3</item>").arg(all, title, inner);
}

QByteArray Outline(const QString& items) {
    return (QStringLiteral("<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>") + items +
            QStringLiteral("</VedovoZovoVudo>"))
        .toUtf8();
}

// Three levels, a note, the two marks, a non-ASCII title and enough filler items for several pages.
QByteArray SampleOutline(int fillers) {
    const QString charlie = Item(QStringLiteral("Charlie"), QStringLiteral("deleted=\"1\""));
    const QString bravo = Item(QStringLiteral("Bravo"), QStringLiteral("checked=\"yes\""), charlie);
    const QString alpha = Item(QStringLiteral("Alpha"), QStringLiteral("priority=\"2\""),
                               QStringLiteral("<note>First note line\nSecond note line</note>") + bravo);
    QString items = alpha + Item(QStringLiteral("Café Müller – Ελληνικά"));
    for (int i = 1; i <= fillers; ++i)
        items += Item(QStringLiteral("Filler %1").arg(i));
    return Outline(items);
}

struct Run {
    int status = -1;
    QString err;
};

Run RunTarvo(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(TARVO_EXE), arguments);
    Run run;
    if (!process.waitForFinished(60000)) return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PageCount(const QString& pdf) {
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Tool("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString PageText(const QString& pdf, int page) {
    return Tool("pdftotext",
                {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, QStringLiteral("-")});
}

// Where each word starts on page 1, in points from the left and top.
struct Word {
    double x;
    double y;
};
QMultiMap<QString, Word> Words(const QString& pdf) {
    const QString html = Tool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, QStringLiteral("-")});
    QMultiMap<QString, Word> words;
    const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.insert(m.captured(3), Word{m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

QString LineWith(const QString& text, const QString& word) {
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(word)) return line;
    return {};
}

} // namespace

class TestPrintPdf : public QObject {
    Q_OBJECT

private slots:
    void init();
    void printout();
    void printBoxesLeaveColumnsOut();
    void jobErrors_data();
    void jobErrors();
    void outputBesideTheDocument_data();
    void outputBesideTheDocument();
    void twentySixRowsOnTwentyFiveLines();
    void renderSample();
    void printDialogAndPreview();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString Path(const QString& name) const { return m_folder->filePath(name); }
};

void TestPrintPdf::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestPrintPdf::printout() {
    QVERIFY(WriteTextFile(Path("plans.xml"), SampleOutline(150)));
    const Run run = RunTarvo({"--print-pdf", Path("plans.xml"), Path("plans.pdf"), "--config-dir", Path("cfg")});
    QCOMPARE(run.status, 0);
    const QString pdf = Path("plans.pdf");
    const int pages = PageCount(pdf);
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    for (int page = 1; page <= pages; ++page) {
        const QString text = PageText(pdf, page);
        QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)), qPrintable(text.left(200)));
        QVERIFY(text.contains(QRegularExpression(
            QStringLiteral("!\\s+Chk\\?\\s+Del\\?\\s+Title\\s+<>\\s+Due\\s+Start\\s+Finish\\s+Create"))));
        QVERIFY(text.contains(QStringLiteral("Tarvo")) && text.contains(QStringLiteral("plans.xml")));
    }
    const QString first = PageText(pdf, 1);
    QVERIFY(first.contains(QStringLiteral("Café Müller – Ελληνικά")));
    // The marks: "x" for the checked item, "yes" for the deleted one, which is printed too.
    QVERIFY(LineWith(first, "Bravo").contains(QRegularExpression(QStringLiteral("^\\S+\\s+x\\s+Bravo "))));
    QVERIFY(LineWith(first, "Charlie").contains(QRegularExpression(QStringLiteral("^\\S+\\s+yes\\s+Charlie "))));
    QVERIFY(LineWith(first, "Alpha").contains(QRegularExpression(QStringLiteral("^2\\s+Alpha "))));

    const auto words = Words(pdf);
    const Word alpha = words.value("Alpha");
    const Word bravo = words.value("Bravo");
    const Word charlie = words.value("Charlie");
    const Word note = words.value("First");
    const Word second = words.value("Second");
    const Word priority = words.value("!");
    // Each level indents by the same step.
    QVERIFY(bravo.x > alpha.x + 5);
    QCOMPARE(qRound(charlie.x - bravo.x), qRound(bravo.x - alpha.x));
    // Note lines follow their item, one line each, unindented at the table's left.
    QVERIFY(note.y > alpha.y && note.y < bravo.y);
    QVERIFY(second.y > note.y && second.y < bravo.y);
    QVERIFY(qAbs(note.x - priority.x) < 3);
}

void TestPrintPdf::printBoxesLeaveColumnsOut() {
    QVERIFY(WriteTextFile(Path("plans.xml"), SampleOutline(0)));
    QDir().mkpath(Path("cfg"));
    QVERIFY(WriteTextFile(Path("cfg/TarvoConfigurationFile.xml"),
                          "<?xml version=\"1.0\" encoding=\"utf-8\"?><Tarvo><document><title>plans.xml</title>"
                          "<column type=\"hhTargetTime\" viewwidth=\"65\" printwidth=\"0\" title=\"Due\"/>"
                          "<column type=\"priority\" viewwidth=\"40\" printwidth=\"0\" title=\"priority\"/>"
                          "</document></Tarvo>"));
    const Run run = RunTarvo({"--print-pdf", Path("plans.xml"), Path("plans.pdf"), "--config-dir", Path("cfg")});
    QCOMPARE(run.status, 0);
    const QString text = PageText(Path("plans.pdf"), 1);
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Chk\\?\\s+Del\\?\\s+Title\\s+<>\\s+Start\\s+Finish"))));
    QVERIFY(!text.contains(QStringLiteral("Due")));
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("^\\s*!"), QRegularExpression::MultilineOption)));
}

void TestPrintPdf::jobErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("the document itself is never overwritten")
        << QStringList{"--print-pdf", "@plans.xml", "@plans.xml"} << 1 << "is the document itself";
    QTest::newRow("the document through another path")
        << QStringList{"--print-pdf", "@plans.xml", "@./sub/../plans.xml"} << 1 << "is the document itself";
    QTest::newRow("a missing document") << QStringList{"--print-pdf", "@none.xml", "@out.pdf"} << 1 << "none.xml";
    QTest::newRow("a file that is not well-formed")
        << QStringList{"--print-pdf", "@broken.xml", "@out.pdf"} << 1 << "broken.xml";
    QTest::newRow("a folder that does not exist")
        << QStringList{"--print-pdf", "@plans.xml", "@no/such/folder/out.pdf"} << 1 << "cannot write the PDF";
    QTest::newRow("too few arguments") << QStringList{"--print-pdf", "@plans.xml"} << 2 << "usage:";
}

void TestPrintPdf::jobErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QByteArray document = SampleOutline(0);
    QVERIFY(WriteTextFile(Path("plans.xml"), document));
    QVERIFY(WriteTextFile(Path("broken.xml"), "<VedovoZovoVudo><item>"));
    QDir().mkpath(Path("sub"));
    for (QString& argument : arguments)
        if (argument.startsWith(QLatin1Char('@'))) argument = Path(argument.mid(1));
    const Run run = RunTarvo(arguments + QStringList{"--config-dir", Path("cfg")});
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(ReadTextFile(Path("plans.xml")), document);
    QVERIFY(!QFileInfo::exists(Path("out.pdf")));
    // Nothing half-written is left behind.
    QCOMPARE(QDir(m_folder->path()).entryList({"*.part"}).size(), 0);
}

// The files already beside OUT: the job writes a name of its own, replaces only a regular OUT that is not the
// document, and says why it refuses.
void TestPrintPdf::outputBesideTheDocument_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("a document named like the PDF's old partial file") << "out.pdf.part"
                                                                      << "" << 0 << "";
    QTest::newRow("a partial name that links to the document") << "plans.xml"
                                                               << "symlink out.pdf.part" << 0 << "";
    QTest::newRow("a partial name that is a hard link of the document") << "plans.xml"
                                                                        << "hardlink out.pdf.part" << 0 << "";
    QTest::newRow("an unrelated file under the partial name") << "plans.xml"
                                                              << "file out.pdf.part" << 0 << "";
    QTest::newRow("an older PDF") << "plans.xml"
                                  << "file out.pdf" << 0 << "";
    QTest::newRow("a FIFO") << "plans.xml"
                            << "fifo out.pdf" << 1 << "not a regular file";
    QTest::newRow("a folder") << "plans.xml"
                              << "folder out.pdf" << 1 << "not a regular file";
    QTest::newRow("a symbolic link to the document") << "plans.xml"
                                                     << "symlink out.pdf" << 1 << "is the document";
    QTest::newRow("a hard link of the document") << "plans.xml"
                                                 << "hardlink out.pdf" << 1 << "is the document";
    QTest::newRow("a folder that does not exist") << "plans.xml"
                                                  << "none sub/out.pdf" << 1 << "sub: No such file or directory";
}

void TestPrintPdf::outputBesideTheDocument() {
    QFETCH(QString, document);
    QFETCH(QString, setup);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QByteArray text = SampleOutline(0);
    const QString doc = Path(document);
    QVERIFY(WriteTextFile(doc, text));
    const QString kind = setup.section(QLatin1Char(' '), 0, 0);
    const QString name = setup.section(QLatin1Char(' '), 1);
    const QString target = name.isEmpty() ? Path("out.pdf") : Path(name);
    const QByteArray other = "someone else's file";
    if (kind == "symlink") QVERIFY(QFile::link(doc, target));
    if (kind == "hardlink") QCOMPARE(::link(doc.toLocal8Bit().constData(), target.toLocal8Bit().constData()), 0);
    if (kind == "file") QVERIFY(WriteTextFile(target, other));
    if (kind == "fifo") QCOMPARE(::mkfifo(target.toLocal8Bit().constData(), 0600), 0);
    if (kind == "folder") QVERIFY(QDir().mkpath(target));
    const QString out = target.endsWith(QLatin1String(".part")) ? Path("out.pdf") : target;

    const Run run = RunTarvo({"--print-pdf", doc, out, "--config-dir", Path("cfg")});
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(ReadTextFile(doc), text);
    if (status == 0) QCOMPARE(PageCount(out), 1);
    if (target != out && kind == "file") QCOMPARE(ReadTextFile(target), other);
    if (kind == "symlink") QVERIFY(QFileInfo(target).isSymLink());
    if (kind == "fifo") {
        struct stat info {};
        QCOMPARE(::lstat(out.toLocal8Bit().constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }
    QCOMPARE(QDir(m_folder->path()).entryList({".tarvo-*"}, QDir::Hidden | QDir::Files).size(), 0);
}

void TestPrintPdf::twentySixRowsOnTwentyFiveLines() {
    QString items;
    for (int i = 1; i <= 26; ++i)
        items += Item(QStringLiteral("Row%1").arg(i));
    QVERIFY(WriteTextFile(Path("rows.xml"), Outline(items)));
    int cell = 0;
    const auto root = LoadOutline(Path("rows.xml").toStdString(), &cell);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("rows.pdf"));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    CPrintLayout layout;
    layout.SetTitles("Tarvo", "rows.xml");
    layout.SetScreenFont(QApplication::font());
    // Measure the lines on this printer, then make the page as tall as 26 and a half body lines below the title.
    layout.Prepare(*root, nullptr, "mmddyyyy");
    layout.Begin(printer);
    const double pixels = printer.logicalDpiY() * 300.0 / CPrintLayout::kUnitsPerInch + 2 * layout.TitleLineHeight() +
                          2 * layout.FooterLineHeight() + 26.5 * layout.BodyLineHeight();
    const double points = pixels * 72.0 / printer.logicalDpiY();
    printer.setPageSize(QPageSize(QSizeF(595, points), QPageSize::Point, QString(), QPageSize::ExactMatch));
    std::string error;
    QVERIFY2(PrintOutline(layout, *root, nullptr, "mmddyyyy", printer, &error), error.c_str());
    QCOMPARE(layout.RowsPerPage(), 25);
    QCOMPARE(layout.PageCount(), 2);
    QCOMPARE(PageCount(Path("rows.pdf")), 2);
    const QString first = PageText(Path("rows.pdf"), 1);
    const QString second = PageText(Path("rows.pdf"), 2);
    QVERIFY(first.contains(QStringLiteral("Page 1 of 2")) && first.contains(QStringLiteral("Row25")));
    QVERIFY(!first.contains(QStringLiteral("Row26")));
    QVERIFY(second.contains(QStringLiteral("Page 2 of 2")) && second.contains(QStringLiteral("Row26")));
    QCOMPARE(second.count(QRegularExpression(QStringLiteral("Row\\d+"))), 1);
}

void TestPrintPdf::renderSample() {
    const QString sample = QStringLiteral(TARVO_SOURCE_DIR "/examples/welcome.xml");
    const Run run = RunTarvo({"--print-pdf", sample, Path("welcome.pdf"), "--config-dir", Path("cfg")});
    QCOMPARE(run.status, 0);
    QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
    Tool("pdftoppm", {"-r", "80", "-png", "-f", "1", "-l", "1", Path("welcome.pdf"),
                      QStringLiteral(TARVO_SCREENSHOT_DIR "/printout-welcome")});
    QVERIFY(QDir(QStringLiteral(TARVO_SCREENSHOT_DIR)).entryList({"printout-welcome*.png"}).size() >= 1);
}

void TestPrintPdf::printDialogAndPreview() {
    QVERIFY(WriteTextFile(Path("plans.xml"), SampleOutline(150)));
    int cell = 0;
    const auto root = LoadOutline(Path("plans.xml").toStdString(), &cell);
    CViewPrinter printer;
    printer.SetTitles("Tarvo", "plans.xml");
    const CViewPrinter::Source source{root.get(), nullptr, "mmddyyyy"};
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(Path("printed.pdf"));

    // The print dialog's OK prints every page; its Cancel prints nothing.
    WhenModal([](QWidget* w) { w->close(); });
    QVERIFY(!printer.Print(nullptr, device, source));
    QVERIFY(!QFileInfo::exists(Path("printed.pdf")));
    WhenModal([](QWidget* w) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(w)) dialog->accept();
    });
    QVERIFY(printer.Print(nullptr, device, source));
    const int pages = PageCount(Path("printed.pdf"));
    QCOMPARE(pages, printer.Layout().PageCount());
    QVERIFY(pages >= 2);

    // A page range prints those pages alone, with their own numbers.
    device.setPrintRange(QPrinter::PageRange);
    device.setFromTo(2, 2);
    WhenModal([](QWidget* w) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(w)) dialog->accept();
    });
    QVERIFY(printer.Print(nullptr, device, source));
    QCOMPARE(PageCount(Path("printed.pdf")), 1);
    QVERIFY(PageText(Path("printed.pdf"), 1).contains(QStringLiteral("Page 2 of %1").arg(pages)));

    // The preview shows every page, whatever range the last print asked for.
    int previewPages = -1;
    WhenModal([&previewPages](QWidget* w) {
        if (auto* preview = w->findChild<QPrintPreviewWidget*>()) {
            preview->updatePreview();
            previewPages = preview->pageCount();
        }
        w->close();
    });
    printer.Preview(nullptr, device, source);
    QCOMPARE(previewPages, pages);
}

QTEST_MAIN(TestPrintPdf)
#include "test_printpdf.moc"
