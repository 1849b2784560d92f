#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// Input of another format that cannot become an outline. The message starts with the place: "line L, column C".
class ImportError : public std::runtime_error {
public:
    ImportError(std::string_view text, std::size_t offset, const std::string& reason);
};
