#pragma once

// Another decoder's output converted to a chosen rate with libsoxr (high quality, streaming).
// The source is drained and the converter flushed at the end, so no tail is lost; the output is
// cut or padded to exactly length() frames, round(source frames x output rate / source rate).
//
// Seeks are sample-exact: output frame k always stands for the source time k / output rate. The
// source is sought to a point before the target that lies on the grid where both rates meet (a
// multiple of source rate / gcd of the rates), far enough back that the filter has settled when
// the target is reached, and the output in between is dropped. So chunks decoded in any order
// join without a click.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/api/decoder.h"

struct soxr;

namespace zel::core::decode {

class SoxrDecoder final : public api::Decoder {
 public:
  static std::expected<std::unique_ptr<SoxrDecoder>, std::string> make(
      std::unique_ptr<api::Decoder> source, std::uint32_t sourceRate, std::uint32_t outputRate);

  ~SoxrDecoder() override;
  SoxrDecoder(const SoxrDecoder&) = delete;
  SoxrDecoder& operator=(const SoxrDecoder&) = delete;

  std::expected<std::uint64_t, std::string> read(std::span<float> interleavedStereo) override;
  std::expected<void, std::string> seek(std::uint64_t frame) override;
  std::uint64_t length() const override { return length_; }
  bool lengthIsExact() const override { return source_->lengthIsExact(); }
  std::uint64_t exactLength() override;

 private:
  SoxrDecoder(std::unique_ptr<api::Decoder> source, std::uint32_t sourceRate,
              std::uint32_t outputRate);

  // Output frames that `sourceFrames` source frames become, rounded to the nearest.
  std::uint64_t outputFrames(std::uint64_t sourceFrames) const;
  // Converts into `out` (room for `frames`); returns the frames written, 0 at the end.
  std::expected<std::uint64_t, std::string> convert(float* out, std::uint64_t frames);
  std::expected<void, std::string> refill();
  void restart(std::uint64_t sourceFrame, std::uint64_t skipFrames);

  static constexpr std::size_t inputFrames = 4096;    // source frames per source read
  static constexpr std::size_t discardFrames = 4096;  // output frames dropped per step

  std::unique_ptr<api::Decoder> source_;
  std::uint32_t sourceRate_;  // Hz
  std::uint32_t outputRate_;  // Hz
  std::uint64_t sourceGrid_;  // source frames that become exactly `outputGrid_` output frames
  std::uint64_t outputGrid_;
  std::uint64_t preroll_;     // source frames decoded before a seek target
  std::uint64_t length_;      // output frames; 0 when not known
  soxr* soxr_ = nullptr;

  std::vector<float> input_;    // inputFrames stereo frames read from the source
  std::vector<float> discard_;  // discardFrames stereo frames
  std::size_t inputCount_ = 0;   // valid frames in input_
  std::size_t inputOffset_ = 0;  // frames of input_ already given to the converter

  // The current run of conversion began at source frame `runStart_` (on the grid), which is
  // output frame `outputStart_`.
  std::uint64_t runStart_ = 0;
  std::uint64_t outputStart_ = 0;
  std::uint64_t sourceRead_ = 0;  // source frames read in this run
  std::uint64_t produced_ = 0;    // output frames the converter gave in this run (also dropped ones)
  std::uint64_t skip_ = 0;        // output frames still to drop before the seek target
  bool sourceEnded_ = false;      // the source has given its last frame; the converter is flushing
  bool drained_ = false;          // the flush is complete; the rest up to the end is padding
  bool atEnd_ = false;            // sought to or past the end
  std::string pendingFailure_;    // a failure met after some frames, for the next read
};

}  // namespace zel::core::decode
