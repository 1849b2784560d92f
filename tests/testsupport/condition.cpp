/*
 * Builds a filter node from three attributes set by name, passing the values on as given; the
 * caller owns the node.
 */
#include "testsupport/condition.h"

namespace testsupport {

std::unique_ptr<CFilter> MakeCondition(const std::string& attr, const std::string& condition,
                                       const std::string& value) {
    auto node = std::make_unique<CFilter>();
    node->SetAttribute("attr", attr);
    node->SetAttribute("condition", condition);
    node->SetAttribute("value", value);
    return node;
}

} // namespace testsupport
