/*
 * Writes lists of paths as byte requests and reads them back from a stream that may arrive in
 * pieces. EncodeInParts splits by the same limits that Decode enforces.
 */
#include "app/activationrequest.h"

#include <QFileInfo>

#include <algorithm>

namespace ActivationRequest {

namespace {
const QByteArray kHeader = QByteArrayLiteral("tarvo-activate 1\n");
} // namespace

QByteArray Encode(const QStringList& absolutePaths) {
    QByteArray data = kHeader;
    for (const QString& path : absolutePaths) {
        if (path.isEmpty()) continue; // an empty entry is the end mark
        data += path.toUtf8();
        data += '\0';
    }
    // Reads as an empty path, so even a request without files has an end.
    data += '\0';
    return data;
}

std::vector<QByteArray> EncodeInParts(const QStringList& absolutePaths) {
    std::vector<QByteArray> requests;
    QStringList part;
    // Header and end mark take 17 + 1 bytes; the path "/a" adds 3, making 21.
    qsizetype bytes = kHeader.size() + 1;
    for (const QString& path : absolutePaths) {
        const qsizetype size = path.toUtf8().size() + 1;
        if (path.isEmpty() || kHeader.size() + 1 + size > kMaxBytes) continue; // no path is that long
        // The part is never empty here, because a path too long for a request of its own was
        // skipped above.
        if (part.size() == kMaxPaths || bytes + size > kMaxBytes) {
            requests.push_back(Encode(part));
            part.clear();
            bytes = kHeader.size() + 1;
        }
        part.append(path);
        bytes += size;
    }
    if (!part.isEmpty() || requests.empty()) requests.push_back(Encode(part));
    return requests;
}

// Parses from the start each time, so data must hold everything received, not just the newest
// piece.
State Decode(const QByteArray& data, QStringList& files) {
    files.clear();
    if (data.size() > kMaxBytes) return State::kInvalid;
    // Compares only what has come: "tarvo" alone is incomplete, not invalid.
    const qsizetype headerLength = std::min(data.size(), kHeader.size());
    if (data.left(headerLength) != kHeader.left(headerLength)) return State::kInvalid;
    qsizetype start = kHeader.size();
    qsizetype count = 0;
    while (start < data.size()) {
        const qsizetype end = data.indexOf('\0', start);
        if (end < 0) break;
        if (end == start) return State::kComplete;
        // Relative paths count too, although they are dropped below.
        if (++count > kMaxPaths) break;
        const QString path = QString::fromUtf8(data.mid(start, end - start));
        if (QFileInfo(path).isAbsolute()) files.append(path);
        start = end + 1;
    }
    files.clear();
    return count > kMaxPaths ? State::kInvalid : State::kIncomplete;
}

} // namespace ActivationRequest
