/*
 * Returns the version as a string literal, so the view never dangles.
 */
#include "core/api/version.h"

namespace zel::core::api {

std::string_view version() { return "1.0.0-dev.175"; }

}  // namespace zel::core::api
