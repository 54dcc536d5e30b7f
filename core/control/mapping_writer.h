#pragma once

#include <string>

#include "core/control/mapping.h"

namespace zel::core::control {

// The mapping as mapping-file text with "\n" line ends, for a file written in text mode.
// Reading the text back gives the same mapping (its path aside).
std::string writeMapping(const Mapping& mapping);

}  // namespace zel::core::control
