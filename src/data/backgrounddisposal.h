#pragma once

#include <memory>

// Frees large structures (the whole tree of a closed document) on a thread of its own, so that the program goes on
// at once instead of waiting for millions of frees. What is handed over must be reached by nothing else: the
// worker only runs its destructor. One worker for the program, started on first use; it finishes what it holds
// when the program ends.
class BackgroundDisposal {
public:
    template <class T> static void Dispose(std::unique_ptr<T> object) {
        if (object) Enqueue(std::shared_ptr<void>(std::move(object)));
    }
    // True while something handed over is not freed yet.
    [[nodiscard]] static bool Busy();
    // Waits until everything handed over so far is freed.
    static void WaitUntilIdle();

private:
    static void Enqueue(std::shared_ptr<void> object);
};
