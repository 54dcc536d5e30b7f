/*
 * Packs all path texts into one buffer and indexes them with a linear-probing hash table: add
 * gathers the entries, finish builds the slots, and find compares full text at each occupied slot
 * it meets.
 */
#include "core/library/stored_files.h"

#include <bit>
#include <functional>

namespace zel::core::library {

void StoredFiles::add(std::string_view path, const Track& track) {
  entries_.push_back({paths_.size(), path.size(), track});
  paths_ += path;
}

void StoredFiles::finish() {
  // Three entries ask for 7 slots and get 8: the power of two makes the mask work, and the free
  // slots end every probe.
  slots_.assign(std::bit_ceil(entries_.size() * 2 + 1), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t slot = std::hash<std::string_view>{}(pathOf(entries_[i])) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

const StoredFiles::Track* StoredFiles::find(std::string_view path) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = std::hash<std::string_view>{}(path) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const Entry& entry = entries_[slots_[slot] - 1];
    if (pathOf(entry) == path) return &entry.track;
  }
  return nullptr;
}

}  // namespace zel::core::library
