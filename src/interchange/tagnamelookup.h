#pragma once

#include <functional>
#include <string_view>

// The display name of a tag identifier, "" when the vocabulary does not know it. Handed in by the caller, which
// owns the vocabulary.
using TagNameLookup = std::function<std::string_view(std::string_view id)>;
