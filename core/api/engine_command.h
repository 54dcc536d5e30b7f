#pragma once

// The commands the user interface writes into the engine's command ring. The variant's index is
// the command type (0-17); every deck command begins with the deck it is for.

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

#include "core/api/crossfader_mode.h"
#include "core/api/crossfader_side.h"
#include "core/api/deck_id.h"

namespace zel::core::api {

struct PlayCommand {
  DeckId deck = DeckId::none;
  bool operator==(const PlayCommand&) const = default;
};
struct PauseCommand {  // the deck fades out over 5 ms
  DeckId deck = DeckId::none;
  bool operator==(const PauseCommand&) const = default;
};
struct CueCommand {
  DeckId deck = DeckId::none;
  bool pressed = false;  // true on press, false on release
  bool operator==(const CueCommand&) const = default;
};
struct SeekCommand {
  DeckId deck = DeckId::none;
  double seconds = 0;  // negative times go to frame 0
  bool operator==(const SeekCommand&) const = default;
};
struct PreviewSeekCommand {
  DeckId deck = DeckId::none;
  double seconds = 0;  // negative times go to frame 0
  bool hold = false;
  bool operator==(const PreviewSeekCommand&) const = default;
};
struct ScratchCommand {
  DeckId deck = DeckId::none;
  float velocity = 0;  // playback rate while touching; the deck clamps it to [-8, 8]
  bool touching = false;
  bool operator==(const ScratchCommand&) const = default;
};
struct PitchCommand {
  DeckId deck = DeckId::none;
  float percent = 0;  // clamped by the deck to [-10, 10]
  bool operator==(const PitchCommand&) const = default;
};
struct NudgeCommand {
  DeckId deck = DeckId::none;
  std::int8_t direction = 0;  // clamped by the deck to -1..1
  bool operator==(const NudgeCommand&) const = default;
};
struct KeylockCommand {
  DeckId deck = DeckId::none;
  bool on = false;
  bool operator==(const KeylockCommand&) const = default;
};
struct VolumeCommand {
  DeckId deck = DeckId::none;
  float volume = 1;  // clamped to [0, 1]
  bool operator==(const VolumeCommand&) const = default;
};
struct CrossfaderAssignCommand {
  DeckId deck = DeckId::none;
  CrossfaderSide side = CrossfaderSide::none;  // stored as sent
  bool operator==(const CrossfaderAssignCommand&) const = default;
};
struct CrossfaderCommand {
  float position = 0;  // -1 (A) .. 1 (B), clamped
  bool operator==(const CrossfaderCommand&) const = default;
};
struct CrossfaderModeCommand {
  CrossfaderMode mode = CrossfaderMode::follow;  // stored as sent
  bool operator==(const CrossfaderModeCommand&) const = default;
};
struct MasterVolumeCommand {
  float volume = 1;  // clamped to [0, 1]
  bool operator==(const MasterVolumeCommand&) const = default;
};
struct HeadphoneCueCommand {
  DeckId deck = DeckId::none;
  bool on = false;
  bool operator==(const HeadphoneCueCommand&) const = default;
};
struct CueLevelCommand {
  DeckId deck = DeckId::none;
  float level = 1;  // the deck's headphone level, clamped to [0, 1]
  bool operator==(const CueLevelCommand&) const = default;
};
struct HeadphoneMixCommand {
  float mix = 0;  // 0 cue only .. 1 master only, clamped
  bool operator==(const HeadphoneMixCommand&) const = default;
};
struct HeadphoneVolumeCommand {
  float volume = 1;  // clamped to [0, 1]
  bool operator==(const HeadphoneVolumeCommand&) const = default;
};

using EngineCommand =
    std::variant<PlayCommand, PauseCommand, CueCommand, SeekCommand, PreviewSeekCommand,
                 ScratchCommand, PitchCommand, NudgeCommand, KeylockCommand, VolumeCommand,
                 CrossfaderAssignCommand, CrossfaderCommand, CrossfaderModeCommand,
                 MasterVolumeCommand, HeadphoneCueCommand, CueLevelCommand, HeadphoneMixCommand,
                 HeadphoneVolumeCommand>;

// Commands are copied into and out of ring slots on the audio thread: no constructor may run code.
static_assert(std::is_trivially_copyable_v<EngineCommand>);
static_assert(std::variant_size_v<EngineCommand> == 18);

// The deck a command is for, or nothing for the mixer's commands.
std::optional<DeckId> commandDeck(const EngineCommand& command);

// The frame a seek lands on: llround(max(seconds, 0) x sampleRate).
std::uint64_t seekFrame(double seconds, std::uint32_t sampleRate);

}  // namespace zel::core::api
