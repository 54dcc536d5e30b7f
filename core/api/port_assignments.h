#pragma once

#include <map>
#include <string>

namespace zel::core::api {

// Which mapping each controller input uses: normalised input port name to mapping name. An
// empty mapping name keeps that port closed; a port without an entry gets the first mapping
// that matches its name. The settings file keeps this map.
using PortAssignments = std::map<std::string, std::string>;

}  // namespace zel::core::api
