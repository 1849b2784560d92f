/*
 * Reads the arguments in one pass from left to right and stops at the first error, keeping what
 * was read before it. Callers must look at error first.
 */
#include "app/appoptions.h"

namespace {

// The value after a flag; an error when it is missing or empty.
bool TakeValue(const QStringList& args, qsizetype& i, QString& value, CAppOptions& options) {
    const QString flag = args[i];
    // Moves the caller's index onto the value, so its loop goes on after it. A value starting with
    // "--" is taken as it is.
    if (++i == args.size() || args[i].isEmpty()) {
        options.error = flag + " needs a value";
        return false;
    }
    value = args[i];
    return true;
}

} // namespace

CAppOptions ParseAppOptions(const QStringList& args) {
    CAppOptions options;
    bool onlyFiles = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Only a double dash marks an option; "-x" is a file.
        if (onlyFiles || !arg.startsWith("--")) {
            if (!arg.isEmpty()) options.files.append(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "--config-dir") {
            if (!TakeValue(args, i, options.configDir, options)) return options;
        } else if (arg == "--screenshot") {
            if (!TakeValue(args, i, options.screenshotPath, options)) return options;
        } else {
            options.error = "unknown option " + arg;
            return options;
        }
    }
    // Checked last, since files may stand before or after the option.
    if (!options.screenshotPath.isEmpty() && options.files.size() > 1) options.error = "--screenshot takes one FILE";
    return options;
}
