#pragma once

#include "data/recoverycopy.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

enum class RecoveryChoice { kRecover, kDiscard, kLater };

// The question at start-up about one copy left by a run that did not end properly. Escape answers Later: nothing
// is lost by asking again next time.
[[nodiscard]] RecoveryChoice AskAboutRecoveryCopy(QWidget* parent, const RecoveryCopy& copy);

// Asks about every copy in the recovery folder, oldest first. Removes the copies the user discards (and only those)
// and returns the ones to recover; those the user leaves for later stay as they are.
using RecoveryQuestion = std::function<RecoveryChoice(QWidget*, const RecoveryCopy&)>;
[[nodiscard]] std::vector<RecoveryCopy> TakeRecoveryCopies(QWidget* parent, const QString& folder,
                                                           const RecoveryQuestion& ask = AskAboutRecoveryCopy);
