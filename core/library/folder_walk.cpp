#include "core/library/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zel::core::library {
namespace {

struct CloseFolder {
  void operator()(DIR* folder) const { closedir(folder); }
};
using OpenFolder = std::unique_ptr<DIR, CloseFolder>;

std::error_code lastError() { return {errno, std::generic_category()}; }

// A folder opened below an open one; links are not followed.
OpenFolder openBelow(int parent, const char* name, std::error_code& error) {
  const int descriptor = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) {
    error = lastError();
    return nullptr;
  }
  DIR* folder = fdopendir(descriptor);
  if (folder == nullptr) {
    error = lastError();
    close(descriptor);
  }
  return OpenFolder(folder);
}

// Whether the walk descends into the entry: a folder that is not a link. File systems that do not
// give the type with the name are asked for it, without following a link.
bool isFolder(int parent, const dirent& entry) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  struct stat state {};
  return fstatat(parent, entry.d_name, &state, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(state.st_mode);
}

bool isDots(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

}  // namespace

std::error_code walkFolder(const std::filesystem::path& folder, const std::atomic<bool>& stop,
                           const WalkVisitor& visit) {
  struct Level {
    OpenFolder folder;
    std::size_t pathLength;  // of the folder's path in `path`
  };
  std::error_code error;
  OpenFolder top(opendir(folder.c_str()));
  if (!top) return lastError();
  std::string path = folder.native();
  std::vector<Level> levels;
  levels.push_back({std::move(top), path.size()});
  while (!levels.empty() && !stop) {
    Level& level = levels.back();
    const int descriptor = dirfd(level.folder.get());
    errno = 0;
    const dirent* entry = readdir(level.folder.get());
    if (entry == nullptr) {
      if (errno != 0) return lastError();
      levels.pop_back();
      continue;
    }
    if (isDots(entry->d_name)) continue;
    path.resize(level.pathLength);
    if (path.empty() || path.back() != '/') path += '/';
    path += entry->d_name;
    if (!isFolder(descriptor, *entry)) {
      if (!visit({path, descriptor, entry->d_name})) return {};
      continue;
    }
    OpenFolder below = openBelow(descriptor, entry->d_name, error);
    if (error == std::errc::permission_denied) {
      error.clear();
      continue;
    }
    if (error) return error;
    // `level` is not used past here: the push may move it.
    levels.push_back({std::move(below), path.size()});
  }
  return {};
}

}  // namespace zel::core::library
