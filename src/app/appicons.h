#pragma once

#include <QIcon>
#include <QString>

// The program's own images, embedded from res/: toolbar and filter bar images at 1x and 2x, and the program icon.
namespace AppIcons {

// Makes the embedded images reachable; the executable and the tests call it once before the first window.
void InitResources();
// A toolbar or filter bar image by its file name in res/icons/toolbar ("new", "zoomin"), at 16 and 32 pixels.
[[nodiscard]] QIcon Toolbar(const QString& name);
// The program icon in all its sizes.
[[nodiscard]] QIcon Program();

} // namespace AppIcons
