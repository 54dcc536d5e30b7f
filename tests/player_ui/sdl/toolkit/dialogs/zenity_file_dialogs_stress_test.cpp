#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "player_ui/sdl/toolkit/dialogs/zenity_file_dialogs.h"
#include "tests/support/stand_in_dialog.h"

namespace zel::player_ui::sdl {
namespace {

// Answers arrive from the dialogs' threads while the UI thread polls without pause, requests
// replace each other before and while their dialogs answer, and callbacks start new requests
// from inside deliverAnswer. Only the last request of each burst may be answered, exactly once.
TEST(ZenityFileDialogsStress, AnswersArriveWhileTheUiThreadPolls) {
  test::StandInDialog stand;
  // Answers with the suggested name it was given.
  stand.write("zenity",
              "for a in \"$@\"; do case \"$a\" in --filename=*) printf '%s\\n' \"${a#--filename=}\";;"
              " esac; done");
  struct Answered {
    int round;
    int request;
    std::filesystem::path path;
  };
  std::vector<Answered> answered;
  ZenityFileDialogs dialogs(nullptr);
  const auto ask = [&](int round, int request) {
    const std::string name = std::to_string(round) + "-" + std::to_string(request) + ".m3u8";
    dialogs.savePlaylist(name, [&answered, round, request](const std::filesystem::path& path) {
      answered.push_back({round, request, path});
    });
  };

  constexpr int rounds = 150;
  for (int round = 0; round < rounds; ++round) {
    const int burst = 1 + round % 3;
    for (int request = 0; request < burst; ++request) {
      ask(round, request);
      if (round % 2 == 0) std::this_thread::yield();  // sometimes let the child start first
    }
    const std::size_t before = answered.size();
    ASSERT_TRUE(test::eventually([&] {
      for (int spin = 0; spin < 1000 && dialogs.hasPendingRequest(); ++spin) dialogs.deliverAnswer();
      return !dialogs.hasPendingRequest();
    })) << "round " << round;
    ASSERT_EQ(answered.size(), before + 1) << "round " << round;
    EXPECT_EQ(answered.back().round, round);
    EXPECT_EQ(answered.back().request, burst - 1);
    EXPECT_EQ(answered.back().path,
              std::to_string(round) + "-" + std::to_string(burst - 1) + ".m3u8");
  }
  EXPECT_TRUE(stand.logLines().empty());
}

// A callback that asks again at once keeps one request after another going through the
// hand-off, each started on the UI thread from inside the delivery of the one before.
TEST(ZenityFileDialogsStress, CallbacksThatAskAgainKeepTheChainGoing) {
  test::StandInDialog stand;
  stand.write("zenity", "printf '/music/folder\\n'");
  ZenityFileDialogs dialogs(nullptr);
  int delivered = 0;
  constexpr int chain = 100;
  std::function<void(const std::filesystem::path&)> again = [&](const std::filesystem::path&) {
    if (++delivered < chain) dialogs.chooseFolder(again);
  };
  dialogs.chooseFolder(again);
  ASSERT_TRUE(test::eventually([&] {
    dialogs.deliverAnswer();
    return delivered == chain && !dialogs.hasPendingRequest();
  }));
  EXPECT_TRUE(stand.logLines().empty());
}

}  // namespace
}  // namespace zel::player_ui::sdl
