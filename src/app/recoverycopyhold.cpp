#include "app/recoverycopyhold.h"

RecoveryCopyHold::RecoveryCopyHold(const QString& lockPath) : m_lock(lockPath) {
    m_lock.setStaleLockTime(0); // a document may stay open for days: only the holder's end frees the copy
}

QString RecoveryCopyHold::LockPathOf(const QString& copyPath) {
    return copyPath + QStringLiteral(".lock");
}

std::unique_ptr<RecoveryCopyHold> RecoveryCopyHold::Take(const QString& copyPath) {
    std::unique_ptr<RecoveryCopyHold> hold(new RecoveryCopyHold(LockPathOf(copyPath)));
    // A lock left by a process that has ended is taken over here.
    if (!hold->m_lock.tryLock(0)) return nullptr;
    return hold;
}

bool RecoveryCopyHold::IsHeld(const QString& copyPath) {
    QLockFile probe(LockPathOf(copyPath));
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) return false; // unlocked again as the probe goes
    return probe.error() == QLockFile::LockFailedError;
}
