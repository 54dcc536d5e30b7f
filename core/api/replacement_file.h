#pragma once

// A new file beside a target, to be written and checked while the target stays as it was, and
// then to take the target's place in one rename. Until the rename the target is never opened for
// writing; a ReplacementFile that did not replace its target removes the new file again, so a
// failure at any step leaves the target byte for byte. Shared by the small-file rewrite
// (settings, layouts, mappings, M3U lists) and the library's edited copies of music files.
//
// The new file is hidden: "." + the target's name + a marker + six random characters, so that
// one left behind by a kill is taken neither for audio by the folder scan nor for a mapping file
// (its extension is the marker's). A link is followed and the file it names is replaced:
// renaming over the link would put a file in its place and leave the file it names unchanged.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/api/file_descriptor.h"

namespace zel::core::api {

class ReplacementFile {
 public:
  // Creates the new file empty and open for writing, with the permission bits `mode` less the
  // process's umask: by default those any new file of the user gets. Fails with the system's
  // text (no folder, no right to write there).
  static std::expected<ReplacementFile, std::string> create(const std::filesystem::path& target,
                                                            std::string_view marker, mode_t mode = 0666);

  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  const std::filesystem::path& path() const { return path_; }      // the new file
  const std::filesystem::path& target() const { return target_; }  // links followed
  // Open from create until close; -1 after.
  int fd() const { return fd_.get(); }

  // Closes the new file; fails with the system's text when closing reports a failed write.
  std::expected<void, std::string> close();

  // Renames the new file over the target, then puts the folder's change on disk. Fails with the
  // system's text, the target unchanged.
  std::expected<void, std::string> replaceTarget();

 private:
  ReplacementFile(std::filesystem::path target, std::filesystem::path path, int fd)
      : target_(std::move(target)), path_(std::move(path)), fd_(fd) {}

  std::filesystem::path target_;
  std::filesystem::path path_;  // empty once moved from or renamed
  FileDescriptor fd_;
};

}  // namespace zel::core::api
