#pragma once

#include <string_view>

namespace zel::core::api {

// The program's version, as --version prints it and the library view shows it.
std::string_view version();

}  // namespace zel::core::api
