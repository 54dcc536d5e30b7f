#pragma once

// MPEG audio (MP3) through libmpg123, as float stereo at the file's own rate (the caller converts
// the rate). Gapless decoding drops the encoder's delay and padding; the whole file is scanned
// once at open so that the length is exact.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "core/api/decoder.h"
#include "core/decode/input_file.h"
#include "core/decode/native_format.h"

struct mpg123_handle_struct;

namespace zel::core::decode {

class Mpg123Decoder final : public api::Decoder {
 public:
  // Fails with the reason only; the caller names the file.
  static std::expected<std::unique_ptr<Mpg123Decoder>, std::string> open(InputFile file);

  ~Mpg123Decoder() override;
  Mpg123Decoder(const Mpg123Decoder&) = delete;
  Mpg123Decoder& operator=(const Mpg123Decoder&) = delete;

  std::expected<std::uint64_t, std::string> read(std::span<float> interleavedStereo) override;
  std::expected<void, std::string> seek(std::uint64_t frame) override;
  std::uint64_t length() const override { return format_.frames; }

  std::uint32_t sampleRate() const { return format_.sampleRate; }

 private:
  explicit Mpg123Decoder(InputFile file) : file_(std::move(file)) {}

  InputFile file_;  // the library reads through it; lives at a fixed address with the decoder
  mpg123_handle_struct* handle_ = nullptr;
  NativeFormat format_;  // channels is always 2: the library duplicates mono itself
  bool atEnd_ = false;   // sought to or past the end, or the library said it is done
  bool formatChanged_ = false;  // the stream went on at another rate; reads fail until a seek
  std::string pendingFailure_;  // a failure met after some frames, for the next read
};

}  // namespace zel::core::decode
