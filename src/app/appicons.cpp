#include "app/appicons.h"

#include "treelist/appearance.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitTarvoQrc() {
    Q_INIT_RESOURCE(tarvo);
}

namespace {

// The toolbar pictures are drawn for a light bar: their black letters and dark grey outlines are turned light while
// the application palette is dark, at the moment they are drawn, so they follow an appearance change.
class CPaletteIconEngine final : public QIconEngine {
public:
    explicit CPaletteIconEngine(QIcon icon) : m_icon(std::move(icon)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, painter->device()->devicePixelRatioF()));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap shown = m_icon.pixmap(size, scale, mode, state);
        return IsDarkPalette(QApplication::palette()) ? Lightened(shown) : shown;
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_icon.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return m_icon.availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new CPaletteIconEngine(m_icon); }

private:
    // Dark greys become as light as they were dark; colours and light parts stay as drawn.
    static QPixmap Lightened(const QPixmap& pixmap) {
        QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(line[x]);
                if (c.alpha() == 0 || c.hslSaturation() >= 70 || c.lightness() >= 110) continue;
                const int v = 255 - c.lightness();
                line[x] = qRgba(v, v, v, c.alpha());
            }
        }
        QPixmap out = QPixmap::fromImage(image);
        out.setDevicePixelRatio(pixmap.devicePixelRatio());
        return out;
    }

    QIcon m_icon;
};

} // namespace

namespace AppIcons {

void InitResources() {
    InitTarvoQrc();
}

QIcon Toolbar(const QString& name) {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/toolbar/%1.png").arg(name), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/toolbar/%1@2x.png").arg(name), QSize(32, 32));
    return QIcon(new CPaletteIconEngine(icon));
}

QIcon Program() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/app/tarvo-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace AppIcons
