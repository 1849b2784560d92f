#include "app/windowplacement.h"

#include <algorithm>

namespace {

qint64 Area(const QRect& rect) {
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// The screen the rectangle overlaps most; the primary one when it overlaps none.
QRect ScreenOf(const QRect& rect, const QList<QRect>& available, const QRect& primary) {
    QRect best = primary;
    qint64 bestArea = 0;
    for (const QRect& screen : available) {
        const qint64 area = Area(screen.intersected(rect));
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// rect moved by the least amount that puts it inside screen; it must not be larger than screen.
QRect MovedInside(QRect rect, const QRect& screen) {
    rect.moveLeft(std::clamp(rect.left(), screen.left(), screen.right() + 1 - rect.width()));
    rect.moveTop(std::clamp(rect.top(), screen.top(), screen.bottom() + 1 - rect.height()));
    return rect;
}

} // namespace

QRect PlaceMainWindow(const std::optional<QRect>& stored, const QList<QRect>& available, const QRect& primary,
                      const QSize& minimum) {
    if (!stored) {
        QRect first(QPoint(0, 0), (primary.size() * 3 / 4).expandedTo(minimum).boundedTo(primary.size()));
        first.moveCenter(primary.center());
        return first;
    }
    const QRect screen = ScreenOf(*stored, available, primary);
    QRect rect = *stored;
    rect.setSize(rect.size().expandedTo(minimum).boundedTo(screen.size()));
    return MovedInside(rect, screen);
}
