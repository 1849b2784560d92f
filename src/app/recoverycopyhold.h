#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// A running copy of Tarvo holds each recovery copy it keeps, by a lock file beside it that lasts as long as the
// holder's process: the start-up question then offers only copies whose holder is gone, never the live copy of a
// document that another running copy has open.
class RecoveryCopyHold final {
public:
    // Holds copyPath for this process; none when a living process holds it already or the lock cannot be made.
    [[nodiscard]] static std::unique_ptr<RecoveryCopyHold> Take(const QString& copyPath);
    // True when a living process holds copyPath (this one included).
    [[nodiscard]] static bool IsHeld(const QString& copyPath);

    RecoveryCopyHold(const RecoveryCopyHold&) = delete;
    RecoveryCopyHold& operator=(const RecoveryCopyHold&) = delete;

private:
    explicit RecoveryCopyHold(const QString& lockPath);
    [[nodiscard]] static QString LockPathOf(const QString& copyPath);

    QLockFile m_lock;
};
