#include "player_ui/sdl/app/program.h"

#include <cstdlib>
#include <thread>
#include <utility>

#include "core/api/version.h"
#include "core/runtime/runtime_core.h"
#include "player_ui/sdl/app/audio_output_choice.h"
#include "player_ui/sdl/app/command_line.h"
#include "player_ui/sdl/app/language_choice.h"
#include "player_ui/sdl/app/open_controller_hub.h"
#include "player_ui/sdl/app/open_library.h"
#include "player_ui/sdl/app/program_folders.h"
#include "player_ui/sdl/app/short_turns.h"
#include "player_ui/sdl/app/shutdown_pause.h"
#include "player_ui/sdl/settings/settings.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/translations/translator.h"

namespace zel::player_ui::sdl {

namespace {

struct StartedAudio {
  std::unique_ptr<core::runtime::RuntimeCore> core;
  core::api::DeckId firstDeck = core::api::DeckId::none;
};

struct AudioFailure {
  std::string message;
  bool output = false;  // the audio output could not be opened or started, not the file loaded
};

// The audio core with its first deck, the command line's file loaded into it, and the audio
// running. A file that cannot be loaded ends the program: the user asked for that track.
std::expected<StartedAudio, AudioFailure> startAudio(const Settings& settings, const AudioOutputChoice& output,
                                                     const std::optional<std::filesystem::path>& file,
                                                     std::ostream& errors) {
  auto created = core::runtime::RuntimeCore::create(runtimeConfig(settings, output));
  if (!created) return std::unexpected(AudioFailure{created.error(), true});
  StartedAudio audio{std::move(*created), core::api::DeckId::none};
  audio.firstDeck = audio.core->addDeck();
  if (file) {
    const auto loaded = audio.core->loadTrack(
        audio.firstDeck, *file, core::api::LoadOptions{.cueSeconds = std::nullopt, .findFirstSound = false});
    if (!loaded) return std::unexpected(AudioFailure{loaded.error(), false});
  }
  if (output.fourChannels && !audio.core->mixerStatus().read().fourChannelOutput)
    errors << "zel: the audio device has fewer than 4 channels, playing the master only\n";
  if (auto started = audio.core->start(); !started) return std::unexpected(AudioFailure{started.error(), true});
  return audio;
}

// What the failure box says: the translated lead, then the reason as the error stream has it.
std::string audioFailureText(Language language, const std::string& reason) {
  return Translator(language).tr("startup.no_audio") + "\n\n" + reason;
}

}  // namespace

int runProgram(std::span<const std::string> arguments, std::ostream& out, std::ostream& errors,
               const UserInterface& userInterface, const FailureBox& failureBox) {
  // Where there is no graphics driver, Mesa's software rasteriser fills the pixels, by default
  // with a thread of its own per processor. The windows draw only what changed since their last
  // frame, a few per cent of their pixels, and on a busy machine (a parallel build) each of those
  // threads must get a processor before the frame is done: drawn in the thread that asks, the
  // frames come out faster on a quiet machine and far faster on a busy one. Set before any thread
  // starts and before the first window; the user's own setting stands, and a graphics driver
  // ignores it.
  setenv("LP_NUM_THREADS", "0", 0);
  // This thread draws the frames and waits for each refresh; on a busy machine it must wake on
  // time. Refused, the frames keep the kernel's own turns, as on older kernels.
  (void)askForShortTurns(frameThreadTurn);
  const auto commandLine = parseCommandLine(arguments);
  if (!commandLine) {
    errors << "zel: " << commandLine.error() << '\n' << usageText();
    return 2;
  }
  if (commandLine->version) {
    out << "zel " << core::api::version() << '\n';
    return 0;
  }

  // From here on the data folder exists: asking for it creates it.
  const auto folder = dataFolder();
  const std::filesystem::path settingsFile = dataFile(folder, "settings");
  const Settings settings = readSettingsFile(settingsFile);
  setDaylight(settings.daylight);
  std::unique_ptr<core::api::Controllers> hub =
      openControllerHub(settings, mappingFolders(folder), errors);
  const AudioOutputChoice output =
      chooseAudioOutput(settings, commandLine->headphones, hub->audioHint());
  const Language language = chooseLanguage(settings.language);
  auto audio = startAudio(settings, output, commandLine->audioFile, errors);
  if (!audio) {
    errors << "zel: " << audio.error().message << '\n';
    // Without the audio there is no window to say it in; the box blocks until it is closed.
    if (audio.error().output) failureBox(audioFailureText(language, audio.error().message));
    return 1;
  }
  // Declared before the library, so that every return takes the library down before the core,
  // as shut-down does.
  std::unique_ptr<core::runtime::RuntimeCore> core = std::move(audio->core);
  const core::api::DeckId firstDeck = audio->firstDeck;
  OpenedLibrary opened = openLibrary(folder, commandLine->addFolders, errors);
  std::unique_ptr<core::api::Library> library = std::move(opened.library);

  ProgramParts parts{.core = *core,
                     .firstDeck = firstDeck,
                     .library = library.get(),
                     .libraryFailure = std::move(opened.failure),
                     .language = language,
                     .languageChanged =
                         [settingsFile](Language language) {
                           // A failed write only loses the choice for the next start.
                           (void)saveLanguageSetting(settingsFile, language);
                         },
                     .settingsFile = settingsFile,
                     .layoutFile = dataFile(folder, "layout"),
                     .controllers = std::move(hub),
                     .firstDeckFile = std::nullopt};
  if (commandLine->audioFile) parts.firstDeckFile = std::filesystem::absolute(*commandLine->audioFile);
  const auto ran = userInterface(parts);
  // A user interface that could not be built leaves the hub to start-up.
  parts.controllers.reset();
  if (!ran) {
    errors << "zel: " << ran.error() << '\n';
    return 1;
  }

  // Only the first deck fades out: it is the one every run has; a deck that is gone by now
  // ignores the command.
  pauseBeforeShutdown(*core->commandRing(), firstDeck,
                      [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); });
  library.reset();  // its threads stop and join
  core.reset();     // the device closes
  return 0;
}

}  // namespace zel::player_ui::sdl
