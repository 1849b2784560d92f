// Freeing on a thread of its own: what is handed over is destroyed there, in the order given, and waiting until
// idle means everything handed over is gone.
#include "data/backgrounddisposal.h"
#include "data/outlineitem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Record {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
};

struct Noted {
    Noted(Record& record, int id) : record(record), id(id) {}
    ~Noted() {
        std::lock_guard lock(record.mutex);
        record.order.push_back(id);
        record.threads.push_back(std::this_thread::get_id());
    }
    Record& record;
    int id;
};

TEST(BackgroundDisposal, DestroysOnAnotherThreadInTheOrderGiven) {
    Record record;
    for (int id = 1; id <= 3; ++id)
        BackgroundDisposal::Dispose(std::make_unique<Noted>(record, id));
    BackgroundDisposal::WaitUntilIdle();
    EXPECT_FALSE(BackgroundDisposal::Busy());
    EXPECT_EQ(record.order, (std::vector<int>{1, 2, 3}));
    for (const std::thread::id thread : record.threads)
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(BackgroundDisposal, FreesADeepTreeAndTakesNothingForNull) {
    auto root = std::make_unique<COutlineItem>();
    xml_item* at = root.get();
    for (int i = 0; i < 100000; ++i)
        at = at->AddChild();
    BackgroundDisposal::Dispose(std::move(root));
    BackgroundDisposal::Dispose(std::unique_ptr<COutlineItem>());
    BackgroundDisposal::WaitUntilIdle();
    EXPECT_FALSE(BackgroundDisposal::Busy());
}

} // namespace
