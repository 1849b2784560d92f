/*
 * Joins a caller's message with the system's text for errno.
 */
#include "data/xmlerror.h"

#include <cerrno>
#include <cstring>

// Call it before anything else can change errno.
std::string SystemErrorText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}
