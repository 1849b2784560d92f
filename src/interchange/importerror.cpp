/*
 * Builds the message by putting the position before the reason.
 */
#include "interchange/importerror.h"

#include "data/wellformed.h"

ImportError::ImportError(std::string_view text, std::size_t offset, const std::string& reason)
    : std::runtime_error(PositionText(text, offset) + ": " + reason) {}
