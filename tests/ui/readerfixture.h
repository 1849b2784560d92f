#pragma once
// Stands in for a screen reader inside the process. QAccessible::isActive() follows the platform's accessibility
// bridge, which only a running reader turns on, so the test turns it on itself.

#include <QAccessible>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

inline bool SetReaderActive(bool on) {
    QPlatformAccessibility* bridge = QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!bridge) return false;
    bridge->setActive(on);
    return QAccessible::isActive() == on;
}
