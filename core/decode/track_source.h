#pragma once

// Opening a track for a deck: held in memory when it is short enough and its memory can be had,
// streamed otherwise.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "core/api/audio_source.h"
#include "core/api/decoder.h"
#include "core/decode/source_options.h"

namespace zel::core::decode {

// Opens the file at the options' rate; the decoder's "cannot decode <path>: ..." is returned
// unchanged. The source is decoding already when it is returned.
std::expected<std::unique_ptr<api::AudioSource>, std::string> openTrackSource(
    const std::filesystem::path& path, const SourceOptions& options);

// A memory track in chunks of 65536 frames when the length is known, not 0 and at most
// `maxMemoryFrames`, and its memory can be had; otherwise a stream. Fails only when no decoding
// thread can be started.
std::expected<std::unique_ptr<api::AudioSource>, std::string> makeTrackSource(
    std::unique_ptr<api::Decoder> decoder, const SourceOptions& options);

}  // namespace zel::core::decode
