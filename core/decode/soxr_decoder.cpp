/*
 * Changes the sample rate of another decoder by pulling stereo blocks from it and running them
 * through soxr. read calls convert in a loop, first into the discard buffer while skip_ is above
 * 0, then into the caller's span. convert calls refill when its input is used up, and flushes soxr
 * once the source gives 0 frames. seek moves the source and restart then resets soxr and the
 * counters; the two belong together, because the output's end is computed from runStart_ and
 * sourceRead_.
 */
#include "core/decode/soxr_decoder.h"

#include <soxr.h>

#include <algorithm>
#include <numeric>
#include <utility>

#include "core/decode/error_text.h"

namespace zel::core::decode {

namespace {

// floor(a x b / c) without overflow for b and c below 2^32.
std::uint64_t mulDiv(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  // Only the rest of a / c is multiplied before dividing. With a = 100000, b = 48000 and c =
  // 44100: 2 x 48000 + 11800 x 48000 / 44100 = 96000 + 12843 = 108843.
  return a / c * b + a % c * b / c;
}

}  // namespace

// From 44100 to 48000 Hz the gcd is 300, so 147 source frames become exactly 160 output frames.
// The preroll grows with the rate ratio rounded up: 96000 to 44100 gives 3 x 2048 = 6144 source
// frames.
SoxrDecoder::SoxrDecoder(std::unique_ptr<api::Decoder> source, std::uint32_t sourceRate,
                         std::uint32_t outputRate)
    : source_(std::move(source)),
      sourceRate_(sourceRate),
      outputRate_(outputRate),
      sourceGrid_(sourceRate / std::gcd(sourceRate, outputRate)),
      outputGrid_(outputRate / std::gcd(sourceRate, outputRate)),
      // The filter reaches further back when it also lowers the rate.
      preroll_(2048 * std::max<std::uint64_t>(1, (sourceRate + outputRate - 1) / outputRate)),
      length_(0),
      input_(2 * inputFrames),
      discard_(2 * discardFrames) {
  if (source_->length() != 0) length_ = outputFrames(source_->length());
}

std::expected<std::unique_ptr<SoxrDecoder>, std::string> SoxrDecoder::make(
    std::unique_ptr<api::Decoder> source, std::uint32_t sourceRate, std::uint32_t outputRate) {
  // Checked before construction, because the constructor divides by the output rate.
  if (sourceRate == 0 || outputRate == 0) return std::unexpected("invalid sample rate");
  std::unique_ptr<SoxrDecoder> decoder(new SoxrDecoder(std::move(source), sourceRate, outputRate));
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);  // no threads of its own
  soxr_error_t error = nullptr;
  decoder->soxr_ = soxr_create(sourceRate, outputRate, 2, &error, &io, &quality, &runtime);
  if (decoder->soxr_ == nullptr || error != nullptr)
    return std::unexpected("cannot convert the sample rate: " + errorText(error));
  return decoder;
}

SoxrDecoder::~SoxrDecoder() {
  if (soxr_ != nullptr) soxr_delete(soxr_);
}

std::uint64_t SoxrDecoder::exactLength() {
  // The source keeps its read position, so the conversion goes on undisturbed.
  const std::uint64_t frames = source_->exactLength();
  length_ = frames != 0 ? outputFrames(frames) : 0;
  return length_;
}

std::uint64_t SoxrDecoder::outputFrames(std::uint64_t sourceFrames) const {
  const std::uint64_t whole = mulDiv(sourceFrames, outputRate_, sourceRate_);
  // The fraction that mulDiv cut off, in units of 1 / sourceRate_. 100 frames from 44100 to 48000
  // Hz give 108 and remainder 37200; twice that exceeds 44100, so the result is 109.
  const std::uint64_t remainder = sourceFrames % sourceRate_ * outputRate_ % sourceRate_;
  return whole + (2 * remainder >= sourceRate_ ? 1 : 0);
}

std::expected<std::uint64_t, std::string> SoxrDecoder::read(std::span<float> interleavedStereo) {
  if (!pendingFailure_.empty()) return std::unexpected(std::exchange(pendingFailure_, {}));
  if (atEnd_) return 0;
  const std::uint64_t wanted = interleavedStereo.size() / 2;
  std::uint64_t done = 0;
  while (done < wanted) {
    const bool dropping = skip_ > 0;
    float* out = dropping ? discard_.data() : interleavedStereo.data() + 2 * done;
    // Limited to skip_, so that the dropped stretch stops exactly at the seek target and the next
    // pass writes to the caller.
    const std::uint64_t room = dropping ? std::min<std::uint64_t>(skip_, discardFrames) : wanted - done;
    auto got = convert(out, room);
    if (!got) {
      // Frames converted before the failure are given first; the failure comes with the next read.
      if (done == 0) return std::unexpected(got.error());
      pendingFailure_ = got.error();
      return done;
    }
    if (*got == 0) break;
    if (dropping) skip_ -= *got;
    else done += *got;
  }
  return done;
}

std::expected<std::uint64_t, std::string> SoxrDecoder::convert(float* out, std::uint64_t frames) {
  int idle = 0;  // calls that neither took input nor gave output, in a row
  for (;;) {
    if (sourceEnded_) {
      // Everything the source gave is known: the output ends at its rounded length.
      const std::uint64_t end = outputFrames(runStart_ + sourceRead_);
      // Both values count from the start of the track, not of this run, so the end is the same
      // whatever seek came before.
      const std::uint64_t position = outputStart_ + produced_;
      if (position >= end) return 0;
      // Cuts off what the filter would give beyond the rounded length.
      frames = std::min(frames, end - position);
      if (drained_) {
        std::fill(out, out + 2 * frames, 0.0f);
        produced_ += frames;
        return frames;
      }
    } else if (inputOffset_ == inputCount_) {
      if (auto refilled = refill(); !refilled) return std::unexpected(refilled.error());
      // Goes round again because the refill may have found the end of the source, which switches
      // to flushing.
      continue;
    }

    // A null input tells soxr that no more will come, so it gives out what its filter still holds.
    const float* in = sourceEnded_ ? nullptr : input_.data() + 2 * inputOffset_;
    const std::size_t available = sourceEnded_ ? 0 : inputCount_ - inputOffset_;
    std::size_t used = 0, given = 0;
    const soxr_error_t error =
        soxr_process(soxr_, in, available, sourceEnded_ ? nullptr : &used, out, frames, &given);
    if (error != nullptr) return std::unexpected("decoding failed: " + errorText(error));
    inputOffset_ += used;
    produced_ += given;
    if (given > 0) return given;
    // No output during the flush means soxr is empty. The next pass pads with silence or returns
    // 0.
    if (sourceEnded_) {
      drained_ = true;
      continue;
    }
    // Taking input without giving output is normal while the filter fills. The 65th call in a row
    // that does neither ends the loop with an error.
    if (used > 0) idle = 0;
    else if (++idle > 64) return std::unexpected("decoding failed: the rate converter makes no progress");
  }
}

std::expected<void, std::string> SoxrDecoder::refill() {
  auto got = source_->read(input_);
  if (!got) return std::unexpected(got.error());
  inputOffset_ = 0;
  inputCount_ = static_cast<std::size_t>(*got);
  sourceRead_ += *got;
  // A short block is not the end; only a read of 0 frames is.
  if (*got == 0) sourceEnded_ = true;
  return {};
}

void SoxrDecoder::restart(std::uint64_t sourceFrame, std::uint64_t skipFrames) {
  pendingFailure_.clear();
  // Drops the filter's history, so that sound from before the seek does not leak into the new run.
  soxr_clear(soxr_);
  inputCount_ = inputOffset_ = 0;
  runStart_ = sourceFrame;
  // The division is exact because the start lies on the grid: source frame 294 is 294 / 147 x 160
  // = output frame 320.
  outputStart_ = sourceFrame / sourceGrid_ * outputGrid_;
  sourceRead_ = produced_ = 0;
  skip_ = skipFrames;
  sourceEnded_ = drained_ = atEnd_ = false;
}

std::expected<void, std::string> SoxrDecoder::seek(std::uint64_t frame) {
  pendingFailure_.clear();
  // An estimated length may be short: only an exact one says where the end is.
  if (length_ != 0 && source_->lengthIsExact() && frame >= length_) {
    atEnd_ = true;
    return {};
  }
  const std::uint64_t ideal = mulDiv(frame, sourceRate_, outputRate_);
  std::uint64_t start = ideal > preroll_ ? ideal - preroll_ : 0;
  // From 44100 to 48000 Hz, frame 48000 has its ideal start at 44100. Less 2048 that is 42052,
  // rounded down to 286 x 147 = 42042, which is output frame 45760, so 2240 frames are dropped.
  start = start / sourceGrid_ * sourceGrid_;
  if (auto sought = source_->seek(start); !sought) {
    atEnd_ = true;
    return std::unexpected(sought.error());
  }
  restart(start, frame - start / sourceGrid_ * outputGrid_);
  return {};
}

}  // namespace zel::core::decode
