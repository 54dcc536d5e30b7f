#pragma once

#include <memory>

#include "core/control/midi_system.h"

namespace zel::core::control {

// The MIDI system on RtMidi: the ALSA sequencer where /dev/snd/seq exists, else JACK. Keeps the
// diagnostics of RtMidi, ALSA and JACK off the console (process-wide, from this call on).
std::unique_ptr<MidiSystem> makeRtMidiSystem();

}  // namespace zel::core::control
