/*
 * Finds a dialog program on a search path and turns a file request into that program's argument
 * vector. The kind found has to be passed on to dialogArguments, because the two programs take
 * different options and order them differently. Both builders share the filter code, which turns a
 * semicolon-separated list of extensions into glob patterns, with letter classes for zenity only.
 * Nothing is kept between calls.
 */
#include "player_ui/sdl/toolkit/dialogs/dialog_program.h"

#include <unistd.h>

#include <cctype>
#include <system_error>

namespace zel::player_ui::sdl {

namespace {

// The parts are views into the text, which must outlive them. Empty parts are kept: "a::b" gives
// "a", "" and "b", and an empty text gives one empty part. findOnPath reads an empty part as the
// current folder, while joinedPatterns skips it.
std::vector<std::string_view> splitOn(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

bool isExecutableFile(const std::filesystem::path& file) {
  std::error_code error;
  // Checked before access, because a folder can pass X_OK too. The error_code form returns false
  // for a missing file instead of throwing.
  if (!std::filesystem::is_regular_file(file, error)) return false;
  return access(file.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> findOnPath(std::string_view searchPath, std::string_view name) {
  for (const auto folder : splitOn(searchPath, ':')) {
    const std::filesystem::path candidate =
        std::filesystem::path(folder.empty() ? std::string_view(".") : folder) / name;
    if (isExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string_view programName(DialogProgramKind kind) {
  return kind == DialogProgramKind::kdialog ? "kdialog" : "zenity";
}

// GTK matches filter patterns by letter case; the native dialogs do not, so "SET.M3U" has to
// match "m3u" too: every letter becomes a class of both cases.
std::string caselessGlob(std::string_view extension) {
  if (extension == "*") return "*";
  // "m3u" becomes "*.[mM]3[uU]".
  std::string glob = "*.";
  for (const char c : extension) {
    // isalpha is undefined for negative values, which a plain char holding a non-ASCII byte can
    // have.
    const auto byte = static_cast<unsigned char>(c);
    if (!std::isalpha(byte)) {
      glob += c;
      continue;
    }
    glob += '[';
    glob += static_cast<char>(std::tolower(byte));
    glob += static_cast<char>(std::toupper(byte));
    glob += ']';
  }
  return glob;
}

// "m3u;;wav" gives "*.m3u *.wav", or "*.[mM]3[uU] *.[wW][aA][vV]" when caseless.
std::string joinedPatterns(const FileFilter& filter, bool caseless) {
  std::string patterns;
  for (const auto extension : splitOn(filter.pattern, ';')) {
    if (extension.empty()) continue;
    if (!patterns.empty()) patterns += ' ';
    patterns += caseless ? caselessGlob(extension) : "*." + std::string(extension);
  }
  return patterns;
}

std::vector<std::string> zenityArguments(const FileDialogRequest& request) {
  std::vector<std::string> arguments{"zenity", "--file-selection"};
  if (request.kind == FileDialogKind::saveFile) {
    arguments.push_back("--save");
    arguments.push_back("--confirm-overwrite");
  }
  if (request.kind == FileDialogKind::openFolder) arguments.push_back("--directory");
  if (request.parentWindow != 0)
    arguments.push_back("--attach=" + std::to_string(request.parentWindow));
  // Values are joined to their options, so a value beginning with "-" is never an option.
  if (!request.location.empty()) arguments.push_back("--filename=" + request.location);
  // zenity parts the shown name from the patterns at the bar, as in "--file-filter=Playlists |
  // *.[mM]3[uU]".
  if (request.filter)
    arguments.push_back("--file-filter=" + std::string(request.filter->name) + " | " +
                        joinedPatterns(*request.filter, true));
  return arguments;
}

// Options come first and positional values last, since nothing after "--" is read as an option.
std::vector<std::string> kdialogArguments(const FileDialogRequest& request) {
  std::vector<std::string> arguments{"kdialog"};
  if (request.parentWindow != 0) {
    arguments.push_back("--attach");
    arguments.push_back(std::to_string(request.parentWindow));
  }
  switch (request.kind) {
    case FileDialogKind::openFile: arguments.push_back("--getopenfilename"); break;
    case FileDialogKind::saveFile: arguments.push_back("--getsavefilename"); break;
    case FileDialogKind::openFolder: arguments.push_back("--getexistingdirectory"); break;
  }
  if (request.location.empty() && !request.filter) return arguments;
  // kdialog takes the start and the filter as positional arguments; "--" keeps a start that
  // begins with "-" from being read as an option. A filter needs a start before it.
  arguments.push_back("--");
  // Without a location "." holds the first position; otherwise the filter would be taken for the
  // start folder.
  arguments.push_back(request.location.empty() ? "." : request.location);
  if (request.filter)
    arguments.push_back(std::string(request.filter->name) + " (" +
                        joinedPatterns(*request.filter, false) + ")");
  return arguments;
}

}  // namespace

std::optional<DialogProgram> findDialogProgram(std::string_view searchPath) {
  // The kind is the outer loop, so all folders are tried for zenity before kdialog is looked for
  // at all.
  for (const auto kind : {DialogProgramKind::zenity, DialogProgramKind::kdialog}) {
    if (auto path = findOnPath(searchPath, programName(kind))) return DialogProgram{kind, *path};
  }
  return std::nullopt;
}

std::vector<std::string> dialogArguments(DialogProgramKind kind, const FileDialogRequest& request) {
  return kind == DialogProgramKind::kdialog ? kdialogArguments(request) : zenityArguments(request);
}

}  // namespace zel::player_ui::sdl
