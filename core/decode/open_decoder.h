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
#include "core/decode/length_scan.h"

namespace zel::core::decode {

// Fails with "cannot decode <path>: <reason>"; the path is shown as its own bytes. The first
// frames are decoded once before the decoder is returned (standing at frame 0 again): a file whose
// first read fails, or gives no audio, is refused with the read's "decoding failed: ..." as the
// reason ("decoding failed: no audio data" for the latter). With
// `LengthScan::later` an MP3 opens without reading every frame header: its length is an estimate
// until `exactLength` is called.
std::expected<std::unique_ptr<api::Decoder>, std::string> openDecoder(
    const std::filesystem::path& path, std::uint32_t sampleRate,
    LengthScan lengthScan = LengthScan::atOpen);

// The same at the file's own rate, without conversion: for telling whether two files hold the
// same audio, sample for sample.
std::expected<std::unique_ptr<api::Decoder>, std::string> openDecoderAtFileRate(
    const std::filesystem::path& path, LengthScan lengthScan = LengthScan::atOpen);

}  // namespace zel::core::decode
