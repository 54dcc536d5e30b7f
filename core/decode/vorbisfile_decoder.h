#pragma once

// Ogg Vorbis files through libvorbisfile, as float stereo at the file's own rate (the caller
// converts the rate). Its seeks are sample-exact and its length is exact for seekable files.
//
// A failed read or seek leaves the library's decoder in a state it cannot be trusted with again
// (a broken setup header fails the first read, and a seek after it divides by zero inside the
// library), so the first failure is kept: every later read and seek gives it, and the library is
// never called again.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/api/decoder.h"
#include "core/decode/input_file.h"
#include "core/decode/native_format.h"
#include "core/decode/stereo_mix.h"

struct OggVorbis_File;

namespace zel::core::decode {

class VorbisfileDecoder final : public api::Decoder {
 public:
  // Fails with the reason only; the caller names the file.
  static std::expected<std::unique_ptr<VorbisfileDecoder>, std::string> open(InputFile file);

  ~VorbisfileDecoder() override;
  VorbisfileDecoder(const VorbisfileDecoder&) = delete;
  VorbisfileDecoder& operator=(const VorbisfileDecoder&) = delete;

  std::expected<std::uint64_t, std::string> read(std::span<float> interleavedStereo) override;
  std::expected<void, std::string> seek(std::uint64_t frame) override;
  std::uint64_t length() const override { return format_.frames; }

  std::uint32_t sampleRate() const { return format_.sampleRate; }

 private:
  explicit VorbisfileDecoder(InputFile file);

  InputFile file_;  // the library reads through it; lives at a fixed address with the decoder
  std::unique_ptr<OggVorbis_File> vorbis_;
  bool opened_ = false;  // `vorbis_` holds an open stream that must be cleared
  NativeFormat format_;
  std::optional<StereoMix> mix_;
  bool atEnd_ = false;  // sought to or past the end
  std::string failure_;  // the first failure's reason; empty while none happened
};

}  // namespace zel::core::decode
