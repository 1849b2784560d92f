#pragma once

#include "app/recoverycopyhold.h"
#include "data/recoverycopy.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

enum class RecoveryChoice { kRecover, kDiscard, kLater };

// The question at start-up about one copy left by a run that did not end properly. Escape answers Later: nothing
// is lost by asking again next time.
[[nodiscard]] RecoveryChoice AskAboutRecoveryCopy(QWidget* parent, const RecoveryCopy& copy);

// A copy to recover, held by this process from the question on (none when its lock could not be made).
struct HeldRecoveryCopy : RecoveryCopy {
    std::unique_ptr<RecoveryCopyHold> hold;
};

// The copies in the recovery folder that no running copy of Tarvo holds, oldest first: those a run that did not
// end properly left behind.
[[nodiscard]] std::vector<RecoveryCopy> ListLeftRecoveryCopies(const QString& folder);

// Asks about every copy left behind, oldest first. Removes the copies the user discards (and only those) and
// returns the ones to recover; those the user leaves for later stay as they are.
using RecoveryQuestion = std::function<RecoveryChoice(QWidget*, const RecoveryCopy&)>;
[[nodiscard]] std::vector<HeldRecoveryCopy> TakeRecoveryCopies(QWidget* parent, const QString& folder,
                                                               const RecoveryQuestion& ask = AskAboutRecoveryCopy);
