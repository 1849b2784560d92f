/*
 * Hands objects to one thread, started by the first call of any kind, whose only work is to
 * release them. A caller pushes under the mutex and returns; the thread pops one object at a time
 * and frees it with the mutex released. A count kept beside the queue tells callers whether
 * anything is still unfinished.
 */
#include "data/backgrounddisposal.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

class Worker {
public:
    Worker() : m_thread([this] { Run(); }) {}
    ~Worker() {
        {
            // Set under the mutex, so the thread cannot test its condition, miss the flag and then
            // sleep through the wake-up.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void Enqueue(std::shared_ptr<void> object) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(object));
            ++m_unfinished;
        }
        m_wake.notify_all();
    }
    bool Busy() {
        std::lock_guard lock(m_mutex);
        return m_unfinished > 0;
    }
    void WaitUntilIdle() {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_unfinished == 0; });
    }

private:
    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // The stop flag ends the loop only once the queue is empty, so objects queued before
            // shutdown are still freed.
            if (m_queue.empty()) return;
            std::shared_ptr<void> object = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            object.reset(); // the freeing, outside the lock
            lock.lock();
            if (--m_unfinished == 0) m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::shared_ptr<void>> m_queue;
    // Includes the object being freed, which has already left the queue: during the last release
    // the queue is empty but this is 1.
    int m_unfinished = 0;
    bool m_stopping = false;
    std::thread m_thread; // last: it starts once the rest is there
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

} // namespace

void BackgroundDisposal::Enqueue(std::shared_ptr<void> object) {
    TheWorker().Enqueue(std::move(object));
}

bool BackgroundDisposal::Busy() {
    return TheWorker().Busy();
}

void BackgroundDisposal::WaitUntilIdle() {
    TheWorker().WaitUntilIdle();
}
