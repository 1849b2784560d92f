#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

// What a later copy of Tarvo sends to the running one: a header line, then each file's absolute path in UTF-8
// ending in a zero byte (paths cannot hold one), then one more zero byte.
namespace ActivationRequest {

enum class State { kIncomplete, kComplete, kInvalid };

// Larger requests, or ones with more paths, are not from a copy of Tarvo: a later copy with more files sends
// several requests.
constexpr qsizetype kMaxBytes = 256 * 1024;
constexpr qsizetype kMaxPaths = 256;

[[nodiscard]] QByteArray Encode(const QStringList& absolutePaths);
// The requests that hand over absolutePaths, each within the bounds; one without paths when there are none.
[[nodiscard]] std::vector<QByteArray> EncodeInParts(const QStringList& absolutePaths);
// Reads what has arrived so far; on kComplete, files holds the absolute paths of the request (others dropped).
[[nodiscard]] State Decode(const QByteArray& data, QStringList& files);

} // namespace ActivationRequest
