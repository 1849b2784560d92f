/*
 * Marks bars with a dynamic property that an accessibility factory looks for, so that marked
 * widgets, and no others, get its alert interface.
 */
#include "app/noticeaccessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

constexpr const char* kNoticeProperty = "tarvoNotice";

QAccessibleInterface* NoticeFactory(const QString& /*className*/, QObject* object) {
    if (!object || !object->isWidgetType() || !object->property(kNoticeProperty).toBool()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
}

} // namespace

void MarkAsNotice(QWidget* bar) {
    // The static's initialiser runs once, so marking several bars still installs one factory.
    static const bool installed = [] {
        QAccessible::installFactory(NoticeFactory);
        return true;
    }();
    (void)installed;
    bar->setProperty(kNoticeProperty, true);
}

void SetNoticeMessage(QWidget* bar, const QString& message) {
    bar->setAccessibleName(message);
}
