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
    data += '\0';
    return data;
}

State Decode(const QByteArray& data, QStringList& files) {
    files.clear();
    if (data.size() > kMaxBytes) return State::kInvalid;
    const qsizetype headerLength = std::min(data.size(), kHeader.size());
    if (data.left(headerLength) != kHeader.left(headerLength)) return State::kInvalid;
    qsizetype start = kHeader.size();
    while (start < data.size()) {
        const qsizetype end = data.indexOf('\0', start);
        if (end < 0) break;
        if (end == start) return State::kComplete;
        const QString path = QString::fromUtf8(data.mid(start, end - start));
        if (QFileInfo(path).isAbsolute()) files.append(path);
        start = end + 1;
    }
    files.clear();
    return State::kIncomplete;
}

} // namespace ActivationRequest
