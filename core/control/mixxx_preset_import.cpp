#include "core/control/mixxx_preset_import.h"

#include <system_error>

#include "core/api/small_file.h"
#include "core/control/mapping_reader.h"
#include "core/control/mapping_writer.h"
#include "core/control/mixxx_conversion.h"

namespace zel::core::control {
namespace {

// "Pad.midi.xml" and "Pad.xml" give "Pad (Mixxx).toml"; ".midi.xml" gives " (Mixxx).toml".
std::string mappingFileName(const std::filesystem::path& preset) {
  const std::string name = preset.filename().string();
  const auto cut = name.find(".midi.xml");
  const std::string base =
      name.size() > 8 && cut != std::string::npos ? name.substr(0, cut)
                                                  : preset.stem().string();
  return base + " (Mixxx).toml";
}

}  // namespace

std::expected<api::MixxxImport, std::string> importMixxxPreset(
    const std::filesystem::path& preset, const std::filesystem::path& folder) {
  const auto text = api::readSmallFile(preset, maxMappingFileBytes);
  if (!text || !*text) return std::unexpected("cannot read " + preset.string());
  auto conversion = convertMixxxPreset(**text);
  if (!conversion)
    return std::unexpected(preset.filename().string() + ": " + conversion.error());

  std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be written
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path target = folder / mappingFileName(preset);
  const std::string mapping = writeMapping(conversion->mapping);

  // A text that would not load is refused before anything is written, with the loader's words
  // for that file, so an earlier import of the same name survives.
  if (const auto check = parseMapping(mapping); !check)
    return std::unexpected(target.string() + ": " + check.error());

  // A full disk never leaves a cut file in place of a good one.
  if (!api::replaceSmallFile(target, mapping)) return std::unexpected("cannot write " + target.string());

  if (const auto loaded = loadMappingFile(target); !loaded) return std::unexpected(loaded.error());
  return api::MixxxImport{conversion->mapping.name, conversion->converted,
                          conversion->scriptBound, conversion->unsupported};
}

}  // namespace zel::core::control
