#pragma once

#include <QByteArray>
#include <QStringList>

// What a later copy of Tarvo sends to the running one: a header line, then each file's absolute path in UTF-8
// ending in a zero byte (paths cannot hold one), then one more zero byte.
namespace ActivationRequest {

enum class State { kIncomplete, kComplete, kInvalid };

// Requests larger than this are not from a copy of Tarvo.
constexpr qsizetype kMaxBytes = 1 << 20;

[[nodiscard]] QByteArray Encode(const QStringList& absolutePaths);
// Reads what has arrived so far; on kComplete, files holds the absolute paths of the request (others dropped).
[[nodiscard]] State Decode(const QByteArray& data, QStringList& files);

} // namespace ActivationRequest
