// Screenshots of the application in Greek and Russian, the two languages whose words run
// longest, and in French, whose punctuation keeps a no-break space before it, on the screens DJs
// bring (1280 x 720, 1366 x 768, 1920 x 1080): the Cue-Load tooltip and the waveform's, which
// breaks into lines, with the pointer at the deck window's right edge, and the sound dialog with
// its list open; and the library's layout menu in Spanish. Each is the whole screen of a private
// display with a window manager, saved as a PNG in the build folder's "screenshots" folder for a
// person to look at.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/player_ui/sdl/app/app_fixture.h"

namespace zel::player_ui::sdl {
namespace {

using LanguagesScreenshotTest = AppTest;

TEST_F(LanguagesScreenshotTest, DeckTooltipAndSoundDialog) {
  const std::vector<std::pair<int, int>> screens = {{1280, 720}, {1366, 768}, {1920, 1080}};
  for (const auto& [width, height] : screens) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    AppOptions options;
    options.layoutText.clear();  // the default windows for this screen
    options.managedDisplay = std::pair{width, height};
    if (!start(options)) return;
    ASSERT_TRUE(app->loadTrack(deck(0), fileTrack(writeTrack("Harbour Lights.wav", 30))));
    ASSERT_TRUE(frameUntil([&] { return deck(0).view->status.loaded; }));
    for (const Language language : {Language::greek, Language::russian, Language::french}) {
      app->translator.setLanguage(language);
      app->retitleWindows();
      const std::string name = "languages_" + std::string(languageCode(language)) + "_" + size;

      // The Cue-Load box's tooltip, the pointer resting on the box at the window's right edge.
      Widget& box = deck(0).view->cueLoadBox;
      ViewHost& host = deck(0).window->host;
      host.router.hovered = &box;
      host.router.lastPosition = {box.rect.x + box.rect.w - 2, box.rect.y + box.rect.h / 2};
      host.tooltipWidget = &box;
      SDL_RaiseWindow(deck(0).window->window.get());
      host.hoverStart = host.clock() - std::chrono::seconds(1);
      saveScreen(name + "_deck_tooltip");
      // The waveform's, wider than the window: broken into lines.
      std::vector<Widget*> widgets;
      deck(0).view->collectWidgets(widgets);
      Widget& waveform = *widgets[5];
      host.router.hovered = &waveform;
      host.router.lastPosition = {waveform.rect.x + waveform.rect.w - 2,
                                  waveform.rect.y + waveform.rect.h / 2};
      host.tooltipWidget = &waveform;
      saveScreen(name + "_deck_wrapped_tooltip");
      host.router.hovered = nullptr;

      SDL_RaiseWindow(app->libraryWindow->window.get());
      app->openSoundDialog();
      frame();
      ASSERT_NE(app->soundDialog, nullptr);
      app->soundDialog->engineDropDown.open = true;
      saveScreen(name + "_sound_dialog");
      app->soundDialog->engineDropDown.close();
      app->soundDialog->result = 257;
      frame();
    }
    // The layout menu, whose reset entry runs longest in Spanish: the menu grows to it.
    app->translator.setLanguage(Language::spanish);
    app->retitleWindows();
    SDL_RaiseWindow(app->libraryWindow->window.get());
    app->libraryView->menuBar.openMenu = 4;
    saveScreen("languages_es_" + size + "_layout_menu");
    app->libraryView->menuBar.close();
    TearDown();
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
