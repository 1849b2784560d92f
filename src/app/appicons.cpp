#include "app/appicons.h"

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitTarvoQrc() {
    Q_INIT_RESOURCE(tarvo);
}

namespace AppIcons {

void InitResources() {
    InitTarvoQrc();
}

QIcon Toolbar(const QString& name) {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/toolbar/%1.png").arg(name), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/toolbar/%1@2x.png").arg(name), QSize(32, 32));
    return icon;
}

QIcon Program() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/app/tarvo-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace AppIcons
