#pragma once

#include "filters/filter.h"

#include <memory>
#include <string>

namespace testsupport {

// A filter node that tests one attribute of an item.
[[nodiscard]] std::unique_ptr<CFilter> MakeCondition(const std::string& attr, const std::string& condition,
                                                     const std::string& value);

} // namespace testsupport
