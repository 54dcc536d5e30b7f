#pragma once

// A copy of a user's file beside it, to be edited and checked while the original stays as it
// was, and then to take the original's place in one rename. A kill, a full disk or a failed check
// at any point leaves the original whole: until the rename it is never opened for writing, and
// after it the edited copy is complete on disk.
//
// The rename makes the copy a new file under the original's name: it gets the original's
// permission bits, owner and group (an edit that could not keep them is refused), while other
// hard links to the original go on naming the old file, unedited. A link to the file is followed,
// and the file it names is replaced. A copy left by a kill is a hidden file whose name ends in
// ".zel-edit-" and six characters, which the folder scan does not take for audio.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>

#include "core/api/replacement_file.h"

namespace zel::core::library {

class EditedCopy {
 public:
  // Copies the regular file at `original` (a link is followed). Fails with "cannot copy the file:
  // <the system's text>" (a full disk, no right to write into the folder).
  static std::expected<EditedCopy, std::string> make(const std::filesystem::path& original);

  // Destroying it removes the copy unless it has replaced the original.
  EditedCopy(EditedCopy&&) noexcept = default;
  EditedCopy& operator=(EditedCopy&&) = delete;
  EditedCopy(const EditedCopy&) = delete;
  EditedCopy& operator=(const EditedCopy&) = delete;

  const std::filesystem::path& path() const { return copy_.path(); }

  // Gives the copy the original's owner, group and permission bits and puts it on disk. Fails
  // with "the file belongs to another user or group" or "cannot write the copy: <why>".
  std::expected<void, std::string> sync() const;

  // Renames the copy over the original, then puts the folder's change on disk. Fails with
  // "cannot replace the file: <the system's text>", the original unchanged.
  std::expected<void, std::string> replaceOriginal();

 private:
  EditedCopy(api::ReplacementFile copy, mode_t mode, uid_t owner, gid_t group)
      : copy_(std::move(copy)), mode_(mode), owner_(owner), group_(group) {}

  api::ReplacementFile copy_;  // beside the original, whose links it followed
  mode_t mode_;                // the original's permission bits
  uid_t owner_;
  gid_t group_;
};

}  // namespace zel::core::library
