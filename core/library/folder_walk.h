#pragma once

// The recursive walk of a music folder. Each entry is looked at relative to the open folder that
// holds it: a path looked up from the root walks every folder on the way again, and a rescan of
// an unchanged library is mostly such looks.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

namespace zel::core::library {

// An entry of the walk other than a folder it descends into: a file, a link, a device.
struct WalkedEntry {
  std::string_view path;  // the folder's path joined with the names below it
  int folderDescriptor;   // of the open folder that holds it
  const char* name;       // within that folder
};

// Called for each entry; false ends the walk.
using WalkVisitor = std::function<bool(const WalkedEntry&)>;

// Walks the folder and every folder below it, each entry once, in the order of the file system,
// a folder's entries when it is met. Folders that may not be entered are passed over, folder
// links are not followed, and the entries "." and ".." are never visited. Ends early when `stop`
// is set or the visitor says so. The error of the first folder that could not be opened or
// listed to its end, which ends the walk; none when it went through.
std::error_code walkFolder(const std::filesystem::path& folder, const std::atomic<bool>& stop,
                           const WalkVisitor& visit);

}  // namespace zel::core::library
