#include "core/library/stored_files.h"

#include <algorithm>

namespace zel::core::library {

void StoredFiles::add(std::string_view path, const Track& track) {
  entries_.push_back({paths_.size(), path.size(), track});
  paths_ += path;
}

void StoredFiles::finish() {
  const auto byPath = [this](const Entry& a, const Entry& b) { return pathOf(a) < pathOf(b); };
  // The database hands them over in this order already; checking costs one pass.
  if (!std::is_sorted(entries_.begin(), entries_.end(), byPath)) std::sort(entries_.begin(), entries_.end(), byPath);
}

const StoredFiles::Track* StoredFiles::find(std::string_view path) const {
  const auto at =
      std::lower_bound(entries_.begin(), entries_.end(), path,
                       [this](const Entry& entry, std::string_view wanted) { return pathOf(entry) < wanted; });
  if (at == entries_.end() || pathOf(*at) != path) return nullptr;
  return &at->track;
}

}  // namespace zel::core::library
