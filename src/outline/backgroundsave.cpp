#include "outline/backgroundsave.h"

#include "data/outlineitem.h"

namespace {
// How often the window looks whether the write has ended: far below what a user notices, and a look is one
// read of a pipe.
constexpr int kLookMs = 10;
} // namespace

CBackgroundSave::CBackgroundSave(const COutlineItem& root, const QString& path)
    : m_path(path), m_job([&root, target = path.toStdString()] { root.SaveFile(target); }) {
    m_poll.setInterval(kLookMs);
    connect(&m_poll, &QTimer::timeout, this, &CBackgroundSave::Look);
    m_poll.start();
}

void CBackgroundSave::Look() {
    if (m_job.Poll()) End();
}

void CBackgroundSave::Wait() {
    if (m_ended) return;
    m_job.Wait();
    End();
}

void CBackgroundSave::End() {
    if (m_ended) return;
    m_poll.stop();
    m_ended = true;
    m_error = QString::fromStdString(m_job.Error());
    emit Ended();
}
