/*
 * Stamps objects on arrival and erases them by stamp: an entry stamped 7 survives collect(7) and
 * goes at collect(8).
 */
#include "core/engine/retired_list.h"

#include <utility>

namespace zel::core::engine {

void RetiredList::retire(std::shared_ptr<void> object) {
  if (object == nullptr) return;
  entries_.push_back({epoch(), std::move(object)});
}

std::size_t RetiredList::collect(std::uint64_t epoch) {
  return std::erase_if(entries_, [epoch](const Entry& entry) { return entry.stamp < epoch; });
}

}  // namespace zel::core::engine
