#pragma once

#include "data/pendingvalue.h"
#include "data/stagedfile.h"
#include "data/xmlitem.h"
#include "data/xmlpiecewriter.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Writes a recovery copy of a tree in slices, so that the program can go on handling events between them while the
// user goes on editing. A copy never mixes two states of the tree: each slice first compares the tree's edit count
// with the one the write began at, and a change starts the write again from the top; so does a change of the
// pending values, the text typed but not yet stored that the copy holds in place of the tree's. The text goes to a
// staged file that becomes the copy in one rename, so the copy on disk is always whole.
class RecoveryWriter {
public:
    using Clock = std::chrono::steady_clock;
    // What one slice may take on the interface thread: well below what the user notices, and a small share of
    // loading the same document (bench_recovery compares the two).
    static constexpr Clock::duration kSliceBudget = std::chrono::milliseconds(4);

    // root must outlive the writer. Raises FileError when the staged file cannot be made.
    RecoveryWriter(const xml_item& root, const std::string& copyPath, std::string originalPath);

    // Writes for about budget (at least one step); true once the whole tree is in the staged file. Raises FileError.
    bool WriteSlice(Clock::duration budget);
    // Everything at once, for when there is no time to wait for slices.
    void WriteAll() { WriteSlice(Clock::duration::max()); }
    // The values to write in place of the tree's from the next slice on; different ones start the write again.
    void SetPending(PendingValues values);

    // The tree's edit count at the state the finished text holds.
    [[nodiscard]] std::uint64_t EditCount() const { return m_editCount; }
    // The pending values the finished text holds.
    [[nodiscard]] const PendingValues& Pending() const { return m_pendingValues; }
    // How often a change made the write start again.
    [[nodiscard]] int Restarts() const { return m_restarts; }
    // The staged file once the text is complete, to be committed (on any thread: it no longer needs the tree).
    [[nodiscard]] std::unique_ptr<StagedFile> TakeStaged();

private:
    void Start();

    const xml_item& m_root;
    std::string m_originalPath;
    std::unique_ptr<StagedFile> m_file;
    std::optional<XmlPieceWriter> m_pieces;
    PendingValues m_pendingValues;
    std::uint64_t m_editCount = 0;
    int m_restarts = 0;
    bool m_complete = false;
};
