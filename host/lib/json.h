#pragma once
// One JSON type for the whole host. Members keep the order in which they are written,
// so records reach the page with their fields in the documented order.
#include <nlohmann/json.hpp>

namespace orveli {
using Json = nlohmann::ordered_json;
}  // namespace orveli
