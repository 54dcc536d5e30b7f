#pragma once

// MPEG audio (MP3) through libmpg123, as float stereo at the file's own rate (the caller converts
// the rate). Gapless decoding drops the encoder's delay and padding. The exact length takes a
// scan of every frame header: at open, or later through `exactLength`; until then the length is
// the header's frame count or, without one, an estimate from the file's size.
//
// Seeks give exactly the samples of a straight decode from the start (see `seek`).

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/api/decoder.h"
#include "core/decode/input_file.h"
#include "core/decode/length_scan.h"
#include "core/decode/native_format.h"

struct mpg123_handle_struct;

namespace zel::core::decode {

class Mpg123Decoder final : public api::Decoder {
 public:
  // Fails with the reason only; the caller names the file.
  static std::expected<std::unique_ptr<Mpg123Decoder>, std::string> open(
      InputFile file, LengthScan scan = LengthScan::atOpen);

  ~Mpg123Decoder() override;
  Mpg123Decoder(const Mpg123Decoder&) = delete;
  Mpg123Decoder& operator=(const Mpg123Decoder&) = delete;

  std::expected<std::uint64_t, std::string> read(std::span<float> interleavedStereo) override;
  std::expected<void, std::string> seek(std::uint64_t frame) override;
  std::uint64_t length() const override { return format_.frames; }
  bool lengthIsExact() const override { return scanned_; }
  std::uint64_t exactLength() override;

  std::uint32_t sampleRate() const { return format_.sampleRate; }

  // The library's input: it reads each frame's header and body apart, so reads are served from a
  // buffer filled in large pieces (the length scan would otherwise make two calls to the system
  // for every frame).
  struct ReadAhead {
    InputFile file;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(65536);
    std::int64_t bufferStart = 0;  // the file offset of buffer[0]
    std::size_t bufferFill = 0;    // valid bytes in the buffer
    std::int64_t position = 0;     // where the library reads next

    std::int64_t read(void* out, std::size_t bytes);
    std::int64_t seek(std::int64_t offset, int whence);
  };

 private:
  explicit Mpg123Decoder(InputFile file) : input_{std::move(file)} {}

  // `seek` with the reason alone.
  std::expected<void, std::string> seekTo(std::uint64_t frame);
  // Opens the stream again, keeping the frame index: the decoder's state starts afresh.
  std::expected<void, std::string> reopen();
  // The MPEG frame where decoding begins for MPEG frame `target`: enough frames ahead of it, a
  // whole number of cycles after the origin; 0 for the beginning of the file.
  off_t startFrame(off_t target) const;
  // After a reopen: reads and drops the samples before `frame`.
  std::expected<void, std::string> dropUntil(std::uint64_t frame);
  std::unexpected<std::string> failSeek(std::string reason);
  std::string libraryReason() const;

  ReadAhead input_;  // the library reads through it; lives at a fixed address with the decoder
  InputFile& file_ = input_.file;
  mpg123_handle_struct* handle_ = nullptr;
  NativeFormat format_;  // channels is always 2: the library duplicates mono itself
  bool layer3_ = false;
  off_t reservoirFrames_ = 1;  // frames that refill the bit reservoir at the lowest bitrate, and two
  off_t framesPerCycle_ = 1;   // MPEG frames after which the decoder's state repeats
  off_t originFrame_ = -1;     // the MPEG frame holding sample 0; -1 until the first seek finds it
  bool scanned_ = false;      // format_.frames is exact
  std::uint64_t position_ = 0;  // the frame the next read gives
  std::vector<off_t> index_;    // the frame index, kept across a reopen
  bool atEnd_ = false;   // sought to or past the end, or the library said it is done
  bool formatChanged_ = false;  // the stream went on at another rate; reads fail until a seek
  std::string pendingFailure_;  // a failure met after some frames, for the next read
};

}  // namespace zel::core::decode
