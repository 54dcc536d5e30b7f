#pragma once

#include <cstdint>
#include <string>

namespace zel::core::api {

// The answer of a successful Mixxx preset import.
struct MixxxImport {
  std::string name;             // the new mapping's name
  std::uint64_t converted = 0;  // preset controls taken over
  std::uint64_t scriptBound = 0;  // controls bound to a script of the preset, left out
  std::uint64_t unsupported = 0;  // controls without a counterpart here, left out

  bool operator==(const MixxxImport&) const = default;
};

}  // namespace zel::core::api
