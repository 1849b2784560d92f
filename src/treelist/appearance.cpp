/*
 * Switches the application between its own light and dark palettes and the desktop's look, and
 * offers colour helpers for custom drawing. The state is file-level: the current appearance, the
 * desktop's style name, whether that look has been replaced, and one registered keeper.
 * ChooseAppearance applies and then notifies the keeper, while ApplyAppearance alone changes the
 * look without notifying it.
 */
#include "treelist/appearance.h"

#include "data/readablecolour.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>
#include <optional>

namespace {

Appearance g_current = Appearance::kSystem;
std::function<void(Appearance)> g_keeper;
// Serves only as an identity to compare in DropAppearanceKeeper; it is not dereferenced.
const void* g_keeperOwner = nullptr;
// The desktop's style, taken before Tarvo first replaces it.
std::optional<QString> g_systemStyle;
// Until Tarvo sets a palette of its own, System leaves the application exactly as the desktop made it.
bool g_replaced = false;

// Drops the alpha byte, leaving 0xRRGGBB for the readable functions.
std::uint32_t Rgb(const QColor& c) {
    return c.rgb() & 0xFFFFFFu;
}

void UseStyle(const QString& name) {
    // Skips the switch when the style is already in use. An unknown name makes create return null,
    // and the current style then stays.
    if (QApplication::style() && QApplication::style()->name().compare(name, Qt::CaseInsensitive) == 0) return;
    if (QStyle* style = QStyleFactory::create(name)) QApplication::setStyle(style);
}

} // namespace

QString AppearanceKey(Appearance appearance) {
    switch (appearance) {
    case Appearance::kLight:
        return QStringLiteral("light");
    case Appearance::kDark:
        return QStringLiteral("dark");
    case Appearance::kSystem:
        break;
    }
    // Reached for System and for a value outside the enumeration.
    return QStringLiteral("system");
}

Appearance AppearanceFromKey(const QString& key) {
    const QString k = key.trimmed().toLower();
    if (k == QLatin1String("light")) return Appearance::kLight;
    if (k == QLatin1String("dark")) return Appearance::kDark;
    return Appearance::kSystem;
}

QPalette TarvoLightPalette() {
    // The style is created only to read its palette. The caller of create owns it, hence the
    // delete once the palette has been copied.
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QPalette palette = fusion ? fusion->standardPalette() : QPalette(Qt::white);
    delete fusion;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

QPalette TarvoDarkPalette() {
    QPalette p;
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 30);
    const QColor text(230, 230, 230);
    const QColor disabled(128, 128, 128);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(40, 40, 42));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Button, QColor(55, 55, 58));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(255, 110, 110));
    p.setColor(QPalette::Light, QColor(85, 85, 90));
    p.setColor(QPalette::Midlight, QColor(70, 70, 74));
    p.setColor(QPalette::Mid, QColor(40, 40, 42));
    p.setColor(QPalette::Dark, QColor(20, 20, 22));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    p.setColor(QPalette::Highlight, QColor(38, 110, 190));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(110, 170, 255));
    p.setColor(QPalette::LinkVisited, QColor(190, 140, 255));
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    p.setColor(QPalette::ToolTipText, text);
    // The two-argument setColor above writes all colour groups, so the Disabled overrides have to
    // come after it or they would be overwritten.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(70, 70, 74));
    return p;
}

bool IsDarkPalette(const QPalette& palette) {
    return !readable::IsLightBackground(Rgb(palette.color(QPalette::Base)));
}

void ApplyAppearance(Appearance appearance) {
    // Recorded once, on the first call that finds a style. A later call could see Fusion here and
    // lose the name to go back to.
    if (!g_systemStyle && QApplication::style()) g_systemStyle = QApplication::style()->name();
    g_current = appearance;
    switch (appearance) {
    case Appearance::kSystem:
        // Choosing System before Light or Dark was ever applied changes neither style nor palette;
        // after a switch back, a second System call also stops here.
        if (!g_replaced) break;
        g_replaced = false;
        if (g_systemStyle) UseStyle(*g_systemStyle);
        // A palette that sets nothing hands the application back to the desktop's.
        QApplication::setPalette(QPalette());
        break;
    case Appearance::kLight:
        g_replaced = true;
        UseStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(TarvoLightPalette());
        break;
    case Appearance::kDark:
        g_replaced = true;
        UseStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(TarvoDarkPalette());
        break;
    }
}

Appearance CurrentAppearance() {
    return g_current;
}

void SetAppearanceKeeper(const void* owner, std::function<void(Appearance)> keeper) {
    g_keeperOwner = owner;
    g_keeper = std::move(keeper);
}

void DropAppearanceKeeper(const void* owner) {
    // If a second owner has registered since, the first one's late call must not remove the newer
    // keeper.
    if (owner != g_keeperOwner) return;
    g_keeperOwner = nullptr;
    g_keeper = nullptr;
}

void ChooseAppearance(Appearance appearance) {
    // Applied first, so a keeper that asks CurrentAppearance already gets the new value.
    ApplyAppearance(appearance);
    if (g_keeper) g_keeper(appearance);
}

QColor MixColours(const QColor& a, const QColor& b, double part) {
    // Rounds to the nearest integer instead of truncating: 45 towards 230 with part 0.5 is 137.5
    // and gives 138. The part is not clamped, so callers keep it between 0 and 1. Alpha comes from
    // the first colour alone.
    const auto mix = [part](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * part)); };
    return {mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), a.alpha()};
}

QColor ReadableOn(const QColor& text, const QColor& background) {
    // Rgb discards alpha and fromRgb yields an opaque colour, so the text's own alpha has to be
    // put back afterwards.
    QColor shown = QColor::fromRgb(readable::ReadableColour(Rgb(text), Rgb(background)));
    shown.setAlpha(text.alpha());
    return shown;
}
