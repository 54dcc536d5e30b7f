#pragma once

// Opens an audio file as a Decoder of float stereo at a chosen rate. The reader is picked from the
// file's first bytes: libsndfile for WAV and FLAC, libvorbisfile for Ogg Vorbis, libmpg123 for
// MP3; a file at another rate than the one asked is converted with libsoxr.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "core/api/decoder.h"

namespace zel::core::decode {

// Fails with "cannot decode <path>: <reason>"; the path is shown as its own bytes.
std::expected<std::unique_ptr<api::Decoder>, std::string> openDecoder(
    const std::filesystem::path& path, std::uint32_t sampleRate);

}  // namespace zel::core::decode
