#pragma once

// WAV and FLAC files through libsndfile, as float stereo at the file's own rate (the caller
// converts the rate). libsndfile's seeks and lengths are exact for these formats.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/api/decoder.h"
#include "core/decode/input_file.h"
#include "core/decode/native_format.h"
#include "core/decode/stereo_mix.h"

struct sf_private_tag;

namespace zel::core::decode {

class SndfileDecoder final : public api::Decoder {
 public:
  // Fails with the reason only; the caller names the file.
  static std::expected<std::unique_ptr<SndfileDecoder>, std::string> open(InputFile file);

  ~SndfileDecoder() override;
  SndfileDecoder(const SndfileDecoder&) = delete;
  SndfileDecoder& operator=(const SndfileDecoder&) = delete;

  std::expected<std::uint64_t, std::string> read(std::span<float> interleavedStereo) override;
  std::expected<void, std::string> seek(std::uint64_t frame) override;
  std::uint64_t length() const override { return format_.frames; }

  std::uint32_t sampleRate() const { return format_.sampleRate; }

  // What the library reads: the file, with the ids of the chunks it must not take at these
  // offsets shown as "JUNK" (a WAV file's surplus data chunks, see the .cpp).
  struct Input {
    InputFile file;
    std::vector<std::uint64_t> hiddenChunkIds;  // byte offsets
  };

 private:
  explicit SndfileDecoder(InputFile file) : input_{std::move(file), {}} {}

  static constexpr std::size_t blockFrames = 4096;  // frames per library read

  Input input_;  // lives at a fixed address with the decoder
  InputFile& file_ = input_.file;
  sf_private_tag* sndfile_ = nullptr;
  NativeFormat format_;
  std::optional<StereoMix> mix_;
  std::vector<float> scratch_;  // blockFrames frames of the file's channels
  bool atEnd_ = false;          // sought to or past the end
  std::string pendingFailure_;  // a failure met after some frames, for the next read
};

}  // namespace zel::core::decode
