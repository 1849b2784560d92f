// Switching the appearance with a document window open: how long a switch takes and how often the outline is
// painted for it (once is the aim: the palette change alone, no repaint per widget or per row).
#include "outline/documentwindow.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "outline/treebuffer.h"
#include "treelist/appearance.h"

#include "settings/configuration.h"
#include "testsupport/scratchfolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>

#include <memory>
#include <string>

namespace {

// An outline of count items, ten to a parent, made here so that the benchmark needs no data files.
std::string OutlineXml(int count) {
    std::string xml = "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>";
    for (int i = 0; i < count; i += 10) {
        xml += "<item expanded=\"yes\" dispColour=\"" + std::to_string(i % 256) + "\"><title>Group " +
               std::to_string(i) + "</title>";
        for (int k = 1; k < 10 && i + k < count; ++k)
            xml += "<item priority=\"" + std::to_string(k % 5) + "\"><title>Item " + std::to_string(i + k) +
                   "</title></item>";
        xml += "</item>";
    }
    return xml + "</VedovoZovoVudo>";
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, e);
    }
};

void SwitchAppearance(benchmark::State& state) {
    const testsupport::TempDir folder("tarvo-bench-appearance");
    CConfiguration& config = CreateConfiguration(folder.Path());
    const std::string file = folder.Write("outline.xml", OutlineXml(static_cast<int>(state.range(0))));
    QString error;
    auto doc = CTarvoDoc::Open(config, QString::fromStdString(file), &error);
    if (!doc) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    CTreeBuffer buffer;
    CDocumentWindow window(*doc, config, buffer);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    PaintCounter counter;
    doc->GetOutlineCtrl()->viewport()->installEventFilter(&counter);
    bool dark = false;
    long long switches = 0;
    for (auto _ : state) {
        dark = !dark;
        ApplyAppearance(dark ? Appearance::kDark : Appearance::kLight);
        // Until everything the switch asked for is painted.
        QApplication::processEvents();
        QApplication::processEvents();
        ++switches;
    }
    doc->GetOutlineCtrl()->viewport()->removeEventFilter(&counter);
    state.counters["outline_paints_per_switch"] = static_cast<double>(counter.paints) / static_cast<double>(switches);
    ApplyAppearance(Appearance::kSystem);
}
BENCHMARK(SwitchAppearance)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
