/*
 * Checks how a file request becomes a command line for zenity or kdialog, and how one of the two
 * programs is picked from a search path. The first test compares whole argument lists, so the
 * order counts as well as the content. The second lays out folders with tiny script files in a
 * temporary folder, joins some of them into a path string and hands that to findDialogProgram. The
 * test itself starts none of these programs.
 */
#include "player_ui/sdl/toolkit/dialogs/dialog_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

// A parent window id, which must appear in decimal in the arguments. Requests with 0 have no
// parent, and the attach option is then left out.
constexpr std::uint64_t window = 60817415;

TEST(DialogProgram, ArgumentsForEachRequest) {
  struct Case {
    std::string_view what;
    DialogProgramKind program;
    FileDialogRequest request;
    std::vector<std::string> arguments;
  };
  using enum FileDialogKind;
  constexpr auto zenity = DialogProgramKind::zenity;
  constexpr auto kdialog = DialogProgramKind::kdialog;
  // The zenity patterns spell out both cases of each letter, so m3u becomes *.[mM]3[uU] and also
  // finds SET.M3U. Digits stay as they are.
  const std::string zenityPlaylists =
      "--file-filter=Playlists (M3U, M3U8) | *.[mM]3[uU] *.[mM]3[uU]8";
  // For kdialog the patterns stay in plain lower case, in brackets after the label.
  const std::string kdialogPlaylists = "Playlists (M3U, M3U8) (*.m3u *.m3u8)";
  // A name such as "--help.m3u8" must not be taken for an option: zenity gets it joined to
  // --filename=, kdialog gets it after "--", which ends the options. With no name to suggest,
  // kdialog's open request has "." in that place so that the filter stays the second argument. In
  // the filter "*;;txt" the star stands for every file, the empty piece is dropped and txt becomes
  // *.[tT][xX][tT].
  const std::vector<Case> cases = {
      {"zenity open", zenity, {openFile, playlistFilter, "", 0},
       {"zenity", "--file-selection", zenityPlaylists}},
      {"zenity save with parent", zenity, {saveFile, playlistFilter, "Warm up.m3u8", window},
       {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--attach=60817415",
        "--filename=Warm up.m3u8", zenityPlaylists}},
      {"zenity folder", zenity, {openFolder, std::nullopt, "", window},
       {"zenity", "--file-selection", "--directory", "--attach=60817415"}},
      {"zenity Mixxx mapping", zenity, {openFile, mixxxMappingFilter, "", 0},
       {"zenity", "--file-selection",
        "--file-filter=Mixxx controller mappings (.midi.xml) | *.[xX][mM][lL]"}},
      {"zenity layout in a folder", zenity, {openFile, layoutFilter, "/data/zel/layouts/", 0},
       {"zenity", "--file-selection", "--filename=/data/zel/layouts/",
        "--file-filter=Layouts (.zellayout) | *.[zZ][eE][lL][lL][aA][yY][oO][uU][tT]"}},
      {"zenity name like an option", zenity, {saveFile, playlistFilter, "--help.m3u8", 0},
       {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=--help.m3u8",
        zenityPlaylists}},
      {"zenity filter of every file", zenity, {openFile, FileFilter{"All", "*;;txt"}, "", 0},
       {"zenity", "--file-selection", "--file-filter=All | * *.[tT][xX][tT]"}},
      {"kdialog open", kdialog, {openFile, playlistFilter, "", 0},
       {"kdialog", "--getopenfilename", "--", ".", kdialogPlaylists}},
      {"kdialog save with parent", kdialog, {saveFile, playlistFilter, "Warm up.m3u8", window},
       {"kdialog", "--attach", "60817415", "--getsavefilename", "--", "Warm up.m3u8",
        kdialogPlaylists}},
      {"kdialog folder", kdialog, {openFolder, std::nullopt, "", 0},
       {"kdialog", "--getexistingdirectory"}},
      {"kdialog Mixxx mapping", kdialog, {openFile, mixxxMappingFilter, "", 0},
       {"kdialog", "--getopenfilename", "--", ".", "Mixxx controller mappings (.midi.xml) (*.xml)"}},
      {"kdialog layout saved in a folder", kdialog, {saveFile, layoutFilter, "/data/zel/layouts/", 0},
       {"kdialog", "--getsavefilename", "--", "/data/zel/layouts/",
        "Layouts (.zellayout) (*.zellayout)"}},
      {"kdialog name like an option", kdialog, {saveFile, playlistFilter, "--help.m3u8", 0},
       {"kdialog", "--getsavefilename", "--", "--help.m3u8", kdialogPlaylists}},
  };
  for (const Case& c : cases) EXPECT_EQ(dialogArguments(c.program, c.request), c.arguments) << c.what;
}

class DialogProgramSearch : public ::testing::Test {
 protected:
  zel::test::TempDir temp;

  // Also takes nested names such as "e/zenity", and does not mind a folder that exists already, so
  // program() can call it for every file it creates.
  std::filesystem::path folder(std::string_view name) {
    const auto path = temp.path() / name;
    std::filesystem::create_directories(path);
    return path;
  }
  void program(std::string_view folderName, std::string_view name, bool executable = true) {
    const auto file = folder(folderName) / name;
    // The stream is a temporary and closes at the end of this statement, before the permissions
    // are set.
    std::ofstream(file) << "#!/bin/sh\n";
    std::filesystem::permissions(file, executable ? std::filesystem::perms::owner_all
                                                  : std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write);
  }
  // Joins the folders as in PATH: a and b become "<temp>/a:<temp>/b". No colon goes before the
  // first, since an empty entry in a PATH means the current folder.
  std::string searchPath(std::initializer_list<std::string_view> names) {
    std::string path;
    for (const auto name : names) path += (path.empty() ? "" : ":") + (temp.path() / name).string();
    return path;
  }
};

TEST_F(DialogProgramSearch, ZenityFirstThenKdialog) {
  program("a", "zenity");
  program("b", "kdialog");
  program("c", "zenity");
  program("d", "zenity", false);  // not executable: skipped, even as root
  folder("e/zenity");             // a folder of that name: skipped
  folder("empty");
  struct Case {
    std::string_view what;
    std::string path;
    std::optional<DialogProgramKind> kind;
    std::string_view folder;
  };
  // Zenity is looked for along the whole path before kdialog gets a chance, so "b" before "c"
  // still gives the zenity in "c". Among several programs of one kind the earliest folder wins.
  const std::vector<Case> cases = {
      {"zenity", searchPath({"empty", "a"}), DialogProgramKind::zenity, "a"},
      {"zenity wins over an earlier kdialog", searchPath({"b", "c"}), DialogProgramKind::zenity, "c"},
      {"the first zenity", searchPath({"c", "a"}), DialogProgramKind::zenity, "c"},
      {"kdialog where zenity is missing", searchPath({"empty", "b"}), DialogProgramKind::kdialog, "b"},
      {"unusable zeniti", searchPath({"d", "e", "b"}), DialogProgramKind::kdialog, "b"},
      {"neither", searchPath({"empty", "d", "e"}), std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = findDialogProgram(c.path);
    // Stops the test on a mismatch, so past the next line both optionals hold a value and may be
    // dereferenced.
    ASSERT_EQ(found.has_value(), c.kind.has_value());
    if (!found) continue;
    EXPECT_EQ(found->kind, *c.kind);
    const auto name = *c.kind == DialogProgramKind::zenity ? "zenity" : "kdialog";
    EXPECT_EQ(found->path, temp.path() / c.folder / name);
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
