#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the window: `tarvo [--config-dir DIR] [--screenshot OUT.png] [FILE...]`.
struct CAppOptions {
    QString configDir;      // empty: $TARVO_CONFIG_DIR, else the per-user folder
    QString screenshotPath; // non-empty: save the first painted window there and exit
    QStringList files;
    QString error; // non-empty when the line could not be read
};

// Reads the window's command line (without the program name).
[[nodiscard]] CAppOptions ParseAppOptions(const QStringList& args);
