/*
 * Writes a recovery copy of an item tree in short slices, so that the caller can do other work in
 * between. The first slice starts the staged file with the recovery header, and later ones add
 * pieces of the tree until none are left. An edit or a change of pending values before the end
 * makes the next slice start over, as the text would otherwise mix two states. Once complete, the
 * staged file can be taken by the caller.
 */
#include "data/recoverywriter.h"

#include "data/recoverycopy.h"

#include <stdexcept>

namespace {

class StagedWriter final : public pugi::xml_writer {
public:
    explicit StagedWriter(StagedFile& file) : m_file(file) {}
    void write(const void* data, std::size_t size) override { m_file.Write(data, size); }

private:
    StagedFile& m_file;
};

// Adding a huge budget to the present time would overflow, so the comparison is made by
// subtraction. A budget of duration::max() gives the latest time point, and the slice then runs to
// the end.
RecoveryWriter::Clock::time_point DeadlineAfter(RecoveryWriter::Clock::duration budget) {
    const auto now = RecoveryWriter::Clock::now();
    return budget >= RecoveryWriter::Clock::time_point::max() - now ? RecoveryWriter::Clock::time_point::max()
                                                                    : now + budget;
}

} // namespace

RecoveryWriter::RecoveryWriter(const xml_item& root, const std::string& copyPath, std::string originalPath)
    : m_root(root), m_originalPath(std::move(originalPath)), m_file(std::make_unique<StagedFile>(copyPath)) {}

void RecoveryWriter::Start() {
    m_file->Restart();
    const std::string header = RecoveryHeader(m_originalPath);
    m_file->Write(header.data(), header.size());
    m_pieces.emplace(m_root, m_pendingValues);
    m_editCount = xml_item::EditCount();
}

void RecoveryWriter::SetPending(PendingValues values) {
    if (values == m_pendingValues) return;
    m_pendingValues = std::move(values);
    // The text so far holds the values before; it is written again, even when it was complete.
    if (m_pieces) ++m_restarts;
    // Without pieces the next slice calls Start. That restart was counted above and is not counted
    // again there.
    m_pieces.reset();
    m_complete = false;
}

bool RecoveryWriter::WriteSlice(Clock::duration budget) {
    if (!m_file) throw std::logic_error("the recovery copy was handed over already");
    // Tested before the edit count, so a finished copy stays finished when the tree is edited
    // later; new pending values reopen it.
    if (m_complete) return true;
    if (!m_pieces || xml_item::EditCount() != m_editCount) {
        if (m_pieces) ++m_restarts;
        Start();
    }
    const Clock::time_point deadline = DeadlineAfter(budget);
    StagedWriter out(*m_file);
    bool more = true;
    // The clock is read after a piece, so even a zero budget writes one and repeated calls make
    // progress.
    do {
        more = m_pieces->WriteNext(out);
    } while (more && Clock::now() < deadline);
    // Comes before the completion flag is set, so an exception here leaves the copy incomplete.
    m_file->Check();
    m_complete = !more;
    return m_complete;
}

// Gives null until the copy is complete. Afterwards ownership passes to the caller, and a further
// WriteSlice throws.
std::unique_ptr<StagedFile> RecoveryWriter::TakeStaged() {
    if (!m_complete) return nullptr;
    return std::move(m_file);
}
