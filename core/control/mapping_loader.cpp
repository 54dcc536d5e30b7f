#include "core/control/mapping_loader.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/control/mapping_reader.h"

namespace zel::core::control {
namespace {

// The extension is the last dot of the file name onwards, compared exactly.
bool isMappingFile(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const auto dot = name.rfind('.');
  return dot != std::string::npos && name.compare(dot, std::string::npos, ".toml") == 0;
}

// The mapping files directly inside the folder, in path order. A folder that cannot be opened
// gives none; one whose listing breaks off part-way gives those found so far and a problem.
std::vector<std::filesystem::path> mappingFiles(const std::filesystem::path& folder,
                                                std::vector<std::string>& problems) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  std::filesystem::directory_iterator entry(folder, error);
  if (error) return files;
  const std::filesystem::directory_iterator end;
  while (entry != end) {
    std::error_code typeError;  // a dangling link is no regular file
    if (entry->is_regular_file(typeError) && isMappingFile(entry->path()))
      files.push_back(entry->path());
    entry.increment(error);
    if (error) {
      problems.push_back("cannot list " + folder.string() + ": " + error.message());
      break;
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<Mapping> loadMappings(const std::vector<std::filesystem::path>& folders,
                                  std::vector<std::string>& problems) {
  std::vector<Mapping> mappings;
  for (const std::filesystem::path& folder : folders) {
    for (const std::filesystem::path& file : mappingFiles(folder, problems)) {
      auto mapping = loadMappingFile(file);
      if (mapping) mappings.push_back(std::move(*mapping));
      else problems.push_back(std::move(mapping.error()));
    }
  }
  return mappings;
}

}  // namespace zel::core::control
