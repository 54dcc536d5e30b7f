#pragma once

// Opening a track for a deck: held in memory when it is short enough and its memory can be had,
// streamed otherwise.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "core/api/audio_source.h"
#include "core/api/decoder.h"
#include "core/decode/source_options.h"

namespace zel::core::decode {

// Whether the source searches for its first sound (up to `firstSoundMaxFrames`) over what it
// decodes, and hands it to the deck through `startFrame` and `startSearch`.
enum class FirstSound : std::uint8_t { skip, search };

// Opens the file at the options' rate; the decoder's "cannot decode <path>: ..." is returned
// unchanged. An MP3 is opened without its length scan, which the source's decoding thread makes.
// The source is decoding already when it is returned.
std::expected<std::unique_ptr<api::AudioSource>, std::string> openTrackSource(
    const std::filesystem::path& path, const SourceOptions& options,
    FirstSound firstSound = FirstSound::skip);

// A memory track in chunks of 65536 frames when the length is known, not 0 and at most
// `maxMemoryFrames`, and its memory can be had; otherwise a stream. Fails only when no decoding
// thread can be started.
std::expected<std::unique_ptr<api::AudioSource>, std::string> makeTrackSource(
    std::unique_ptr<api::Decoder> decoder, const SourceOptions& options,
    FirstSound firstSound = FirstSound::skip);

}  // namespace zel::core::decode
