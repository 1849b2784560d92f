// The calendar on generated outlines (gen_outline.py with seed 1, made on first use): the iCalendar
// export should cost at most twice the OPML export; building the reminder schedule of a document at most 5 % of
// loading it; following one edit, and a step that adds or removes an item, should cost the same on 10,000 and
// 100,000 items (and on 1,000,000).
#include "benchoutlines.h"
#include "calendar/localtime.h"
#include "calendar/reminderschedule.h"
#include "data/changejournal.h"
#include "data/outlinefile.h"
#include "data/safefile.h"
#include "data/treewalk.h"
#include "interchange/interchange.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

void WriteText(const std::string& path, const std::string& text) {
    WriteFileAtomically(
        path, [&text](std::FILE* file) { return std::fwrite(text.data(), 1, text.size(), file) == text.size(); });
}

void Export(benchmark::State& state, const char* name) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    const InterchangeFormat& format = *FormatNamed(name);
    const std::string out = BenchScratchPath(std::string("export.") + name);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        ExportOutline(*root, format, {"bench", {}}, text);
        WriteText(out, text);
        bytes = text.size();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void ExportOpml(benchmark::State& state) {
    Export(state, "opml");
}
void ExportIcs(benchmark::State& state) {
    Export(state, "ics");
}

void LoadFile(benchmark::State& state) {
    for (auto _ : state) {
        int cell = 0;
        auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
}

// What opening a document adds for its reminders. The generator's dates lie in the past; "now" is put before
// all of them, so that every dated item goes into the queue.
void BuildReminderSchedule(benchmark::State& state) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    std::size_t queued = 0;
    for (auto _ : state) {
        ReminderSchedule schedule;
        schedule.Build(root.get(), *root, /*notBefore=*/0);
        queued = schedule.Size();
        benchmark::DoNotOptimize(queued);
    }
    state.counters["reminders"] = static_cast<double>(queued);
}

// One item's due date changed, and the schedule follows it (the edit is timed too: pausing the timer would cost
// more than both). The same few items are edited on both sizes, so that the figures compare the schedule's work
// and not how far the outline's items lie apart in memory.
void UpdateAfterEdit(benchmark::State& state) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    ReminderSchedule schedule;
    schedule.Build(root.get(), *root, 0);
    std::vector<COutlineItem*> dated;
    WalkPreOrder(*root, [&](COutlineItem& item) {
        if (!item.IsRoot() && item.Numbers().due != 0) dated.push_back(&item);
    });
    constexpr std::size_t kEdited = 16;
    if (dated.size() < kEdited) std::abort();
    std::size_t next = 0;
    std::uint32_t shift = 0;
    for (auto _ : state) {
        COutlineItem& item = *dated[next++ % kEdited];
        item.SetItemValue("hhTargetTime", std::to_string(item.Numbers().due + 86400 + (++shift % 7)));
        schedule.Update(root.get(), item, 0);
    }
    state.counters["reminders"] = static_cast<double>(schedule.Size());
}

std::vector<COutlineItem*> Items(const std::vector<xml_item*>& objects) {
    std::vector<COutlineItem*> items;
    for (xml_item* object : objects)
        items.push_back(static_cast<COutlineItem*>(object));
    return items;
}

// A recorded step that the schedule follows through what the step touched, as the keeper does after each
// command, undo and redo.
void Follow(ReminderSchedule& schedule, const COutlineItem& root, const JournalStep& step) {
    const JournalStep::Touched touched = step.TouchedObjects();
    const std::vector<COutlineItem*> values = Items(touched.values);
    const std::vector<COutlineItem*> entered = Items(touched.placedIn);
    const std::vector<COutlineItem*> left = Items(touched.takenOut);
    schedule.Follow(&root, {values, entered, left}, 0);
}

// A dated item added under the first top item and removed again, each a step of its own that the schedule
// follows: the structural steps that once built the document's part again.
void FollowAddAndRemove(benchmark::State& state) {
    int cell = 0;
    auto root = LoadOutline(BenchOutline(state.range(0)), &cell);
    ChangeJournal journal;
    root->SetJournal(&journal);
    ReminderSchedule schedule;
    schedule.Build(root.get(), *root, 0);
    COutlineItem& parent = *root->ChildAt(0);
    const std::string due = std::to_string(CalendarToHandheld(1784109600));
    for (auto _ : state) {
        journal.OpenStep();
        COutlineItem* added = parent.AddChild(COutlineItem::kDefaultColourIndex);
        added->SetItemValue("hhTargetTime", due);
        const std::unique_ptr<JournalStep> adding = journal.CloseStep();
        Follow(schedule, *root, *adding);
        journal.OpenStep();
        const xml_item::Ptr removed = parent.RemoveChild(added);
        const std::unique_ptr<JournalStep> removing = journal.CloseStep();
        Follow(schedule, *root, *removing);
    }
    state.counters["reminders"] = static_cast<double>(schedule.Size());
    root->SetJournal(nullptr);
}

} // namespace

BENCHMARK(LoadFile)->Setup(MakeOutlineOfRange)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(BuildReminderSchedule)->Setup(MakeOutlineOfRange)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(ExportOpml)->Setup(MakeOutlineOfRange)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(ExportIcs)->Setup(MakeOutlineOfRange)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(UpdateAfterEdit)->Setup(MakeOutlineOfRange)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond)->Repetitions(3);
BENCHMARK(FollowAddAndRemove)
    ->Setup(MakeOutlineOfRange)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(3);

BENCHMARK_MAIN();
