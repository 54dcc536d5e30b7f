/*
 * Joins the layout text's parser and writer to whole-file reading and replacing, and names the
 * path in each error.
 */
#include "player_ui/sdl/layout/layout_file.h"

#include <cerrno>
#include <system_error>

#include "core/api/small_file.h"
#include "player_ui/sdl/layout/layout_format.h"

namespace zel::player_ui::sdl {

std::expected<LayoutState, std::string> readLayoutFile(const std::filesystem::path& path) {
  const auto failed = [&](const std::string& why) {
    return std::unexpected("cannot read the layout from " + path.string() + ": " + why);
  };
  const auto content = core::api::readSmallFile(path, maxLayoutFileBytes);
  if (!content) return failed(content.error());
  // The read can succeed without any content; that case gets the system's message for ENOENT.
  if (!*content) return failed(std::generic_category().message(ENOENT));
  auto state = parseLayoutText(**content);
  if (!state) return failed(state.error());
  return state;
}

std::expected<void, std::string> saveLayoutFile(const std::filesystem::path& path,
                                                const LayoutState& state) {
  const auto failed = [&](const std::string& why) {
    return std::unexpected("cannot write the layout to " + path.string() + ": " + why);
  };
  if (auto problem = layoutWriteProblem(state)) return failed(*problem);
  // The dereference relies on the check above: writeLayout fails only when layoutWriteProblem
  // finds a problem, and it has found none in this same state.
  if (auto written = core::api::replaceSmallFile(path, *writeLayout(state)); !written)
    return failed(written.error());
  return {};
}

}  // namespace zel::player_ui::sdl
