#include "core/decode/mpg123_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

#include "core/decode/clean_sample.h"
#include "core/decode/error_text.h"

namespace zel::core::decode {

namespace {

// The library's input, reading through our buffer with POSIX read and lseek conventions.
mpg123_ssize_t fileRead(void* source, void* buffer, std::size_t bytes) {
  return static_cast<Mpg123Decoder::ReadAhead*>(source)->read(buffer, bytes);
}
off_t fileSeek(void* source, off_t offset, int whence) {
  return static_cast<Mpg123Decoder::ReadAhead*>(source)->seek(offset, whence);
}

std::string handleReason(mpg123_handle* handle) {
  return errorText(mpg123_plain_strerror(mpg123_errcode(handle)));
}

// Before version 1.27 the library had to be set up once before the first handle.
void initialiseLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

// Layer III frames to decode ahead of a seek target, so that the reservoir is full again. A
// frame may take its main data from up to 511 bytes (255 in MPEG-2 and 2.5) of the frames before
// it, the bit reservoir, which a seek empties. Frames at the stream's lowest bitrate carry the
// fewest main-data bytes, so they tell how many frames refill it in the worst case; two more
// settle the transform's overlap and the synthesis filter. That is 10 frames at 44100 Hz stereo
// (68 bytes a frame at 32 kbit/s), 87 at 24000 Hz (3 bytes a frame at 8 kbit/s).
off_t reservoirFrames(const mpg123_frameinfo2& info) {
  const bool mpeg1 = info.version == MPG123_1_0;
  const bool mono = info.mode == MPG123_M_MONO;
  const long reservoirBytes = mpeg1 ? 511 : 255;
  const long lowestKbps = mpeg1 ? 32 : 8;
  const long sideInfoBytes = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const long crcBytes = (info.flags & MPG123_CRC) != 0 ? 2 : 0;
  const long rate = std::max(info.rate, 1L);
  const long frameBytes = (mpeg1 ? 144000 : 72000) * lowestKbps / rate;
  const long mainBytes = std::max(frameBytes - 4 - sideInfoBytes - crcBytes, 1L);
  return (reservoirBytes + mainBytes - 1) / mainBytes + 2;
}

// The decoder's state cycles, and two decodes of the same frame are bit for bit equal only at the
// same point of the cycle: the synthesis filter steps through 16 places, one per 32 samples, and
// the transform's overlap alternates between two buffers, one per granule of 576 samples. Both
// repeat after 8 granules: 4 frames of 1152 samples (MPEG-1), 8 of 576 (MPEG-2 and 2.5). (Measured
// on each of the library's decoders, AVX, x86-64 and generic; the AVX one minds only the overlap.)
off_t framesPerCycle(const mpg123_frameinfo2& info) { return info.version == MPG123_1_0 ? 4 : 8; }

}  // namespace

std::int64_t Mpg123Decoder::ReadAhead::read(void* out, std::size_t bytes) {
  auto* target = static_cast<unsigned char*>(out);
  std::size_t done = 0;
  while (done < bytes) {
    const std::int64_t offset = position - bufferStart;
    if (offset >= 0 && static_cast<std::uint64_t>(offset) < bufferFill) {
      const std::size_t count = std::min(bytes - done, bufferFill - static_cast<std::size_t>(offset));
      std::copy_n(buffer.data() + offset, count, target + done);
      done += count;
      position += static_cast<std::int64_t>(count);
      continue;
    }
    // A failure after some bytes gives those first; the next read meets it again.
    file.seek(position, SEEK_SET);
    const std::int64_t got = file.read(buffer.data(), buffer.size());
    bufferStart = position;
    bufferFill = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (got <= 0) return done > 0 ? static_cast<std::int64_t>(done) : got;
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t Mpg123Decoder::ReadAhead::seek(std::int64_t offset, int whence) {
  file.seek(position, SEEK_SET);
  const std::int64_t moved = file.seek(offset, whence);
  if (moved >= 0) position = moved;
  return moved;
}

std::expected<std::unique_ptr<Mpg123Decoder>, std::string> Mpg123Decoder::open(InputFile file,
                                                                           LengthScan scan) {
  initialiseLibrary();
  std::unique_ptr<Mpg123Decoder> decoder(new Mpg123Decoder(std::move(file)));
  int error = MPG123_OK;
  decoder->handle_ = mpg123_new(nullptr, &error);
  if (decoder->handle_ == nullptr) return std::unexpected(errorText(mpg123_plain_strerror(error)));
  mpg123_handle* handle = decoder->handle_;

  // Float output, mono duplicated by the library, every rate it knows allowed, no printing.
  mpg123_param(handle, MPG123_FLAGS,
               MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_FORCE_STEREO | MPG123_QUIET, 0);
  mpg123_format_none(handle);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i)
    mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);

  if (mpg123_replace_reader_handle(handle, fileRead, fileSeek, nullptr) != MPG123_OK ||
      mpg123_open_handle(handle, &decoder->input_) != MPG123_OK)
    return std::unexpected(handleReason(handle));

  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK)
    return std::unexpected(handleReason(handle));
  NativeFormat& format = decoder->format_;
  format.sampleRate = static_cast<std::uint32_t>(std::max(rate, 0L));
  format.channels = static_cast<std::uint32_t>(std::max(channels, 0));
  if (auto reason = unsupportedReason(format)) return std::unexpected(*reason);
  if (format.channels != 2 || encoding != MPG123_ENC_FLOAT_32)
    return std::unexpected("unexpected output format of the MPEG decoder");
  mpg123_frameinfo2 info{};
  if (mpg123_info2(handle, &info) == MPG123_OK && info.layer == 3) {
    decoder->layer3_ = true;
    decoder->reservoirFrames_ = reservoirFrames(info);
    decoder->framesPerCycle_ = framesPerCycle(info);
  }
  // The header's frame count, or an estimate from the file's size; the scan reads every frame
  // header and makes it exact.
  const off_t frames = mpg123_length(handle);
  format.frames = frames > 0 ? plausibleFrames(static_cast<std::uint64_t>(frames), format.sampleRate,
                                               static_cast<std::uint64_t>(decoder->file_.size()))
                             : 0;
  if (scan == LengthScan::atOpen) {
    decoder->exactLength();
    if (!decoder->scanned_) return std::unexpected(handleReason(handle));
    if (!decoder->pendingFailure_.empty()) return std::unexpected(decoder->pendingFailure_);
  }
  return decoder;
}

Mpg123Decoder::~Mpg123Decoder() {
  if (handle_ != nullptr) mpg123_delete(handle_);
}

std::expected<std::uint64_t, std::string> Mpg123Decoder::read(std::span<float> interleavedStereo) {
  if (!pendingFailure_.empty()) return std::unexpected(std::exchange(pendingFailure_, {}));
  if (atEnd_) return 0;
  if (formatChanged_) return std::unexpected("decoding failed: the stream changes its sample rate");
  auto* bytes = reinterpret_cast<unsigned char*>(interleavedStereo.data());
  const std::size_t wanted = interleavedStereo.size() / 2 * 2 * sizeof(float);
  std::size_t filled = 0;
  int idle = 0;  // successful calls that gave nothing, in a row
  while (filled < wanted) {
    std::size_t got = 0;
    const int result = mpg123_read(handle_, bytes + filled, wanted - filled, &got);
    filled += got;
    idle = got == 0 ? idle + 1 : 0;
    if (result == MPG123_OK && idle < 16) continue;
    if (result == MPG123_OK) break;
    if (result == MPG123_DONE) {
      atEnd_ = true;
      break;
    }
    // Joined streams may change the rate midway: that is a failure, not audio at a wrong speed.
    if (result == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(handle_, &rate, &channels, &encoding);
      if (rate == format_.sampleRate && channels == 2 && encoding == MPG123_ENC_FLOAT_32) continue;
      // The library reports the change once; it stays a failure until the next seek.
      formatChanged_ = true;
      break;
    }
    std::string failure =
        "decoding failed: " + (file_.error() != 0 ? file_.errorReason() : handleReason(handle_));
    file_.clearError();
    // Frames decoded before the failure are given first; the failure comes with the next read.
    if (filled >= 2 * sizeof(float)) {
      pendingFailure_ = std::move(failure);
      break;
    }
    return std::unexpected(std::move(failure));
  }
  const std::size_t frames = filled / (2 * sizeof(float));
  if (frames == 0 && formatChanged_)
    return std::unexpected("decoding failed: the stream changes its sample rate");
  for (std::size_t i = 0; i < 2 * frames; ++i) interleavedStereo[i] = cleanSample(interleavedStereo[i]);
  position_ += frames;
  return frames;
}

// A seek that gives exactly the samples of a straight decode from the start. Three things decide
// it: the bit reservoir must be full again (enough frames decoded ahead of the target), the
// decoder's state must start afresh (the library keeps it across its own seeks), and the frame
// where decoding begins must stand at the same point of the decoder's cycle as in a straight
// decode, whose cycle begins at the frame holding sample 0. So the stream is opened again and the
// library decodes, and drops, the frames from such a start frame on. A start at the beginning of
// the file is a straight decode: the samples before the target are read and dropped here.
std::expected<void, std::string> Mpg123Decoder::seek(std::uint64_t frame) {
  auto sought = seekTo(frame);
  if (!sought) return std::unexpected("seeking failed: " + sought.error());
  return {};
}

std::expected<void, std::string> Mpg123Decoder::seekTo(std::uint64_t frame) {
  atEnd_ = scanned_ && format_.frames != 0 && frame >= format_.frames;
  formatChanged_ = false;
  pendingFailure_.clear();
  position_ = frame;
  if (atEnd_) return {};
  file_.clearError();
  const off_t target = static_cast<off_t>(std::min<std::uint64_t>(frame, INT64_MAX));
  if (!layer3_) {
    if (mpg123_seek(handle_, target, SEEK_SET) < 0) return failSeek(libraryReason());
    return {};
  }
  // Where sample 0 and the target lie in MPEG frames (the library maps samples to frames, gapless
  // offsets included); a seek beyond the end succeeds and reads give nothing.
  if (originFrame_ < 0) {
    if (mpg123_seek(handle_, 0, SEEK_SET) < 0) return failSeek(libraryReason());
    originFrame_ = std::max<off_t>(mpg123_tellframe(handle_), 0);
  }
  if (mpg123_seek(handle_, target, SEEK_SET) < 0) return failSeek(libraryReason());
  const off_t targetFrame = mpg123_tellframe(handle_);
  const off_t start = startFrame(targetFrame);
  if (auto reopened = reopen(); !reopened) return failSeek(reopened.error());
  if (start == 0) return dropUntil(frame);
  mpg123_param(handle_, MPG123_PREFRAMES, static_cast<long>(targetFrame - start), 0);
  if (mpg123_seek(handle_, target, SEEK_SET) < 0) return failSeek(libraryReason());
  return {};
}

off_t Mpg123Decoder::startFrame(off_t target) const {
  const off_t latest = target - reservoirFrames_;
  if (latest < originFrame_ + framesPerCycle_) return 0;
  return originFrame_ + (latest - originFrame_) / framesPerCycle_ * framesPerCycle_;
}

std::expected<void, std::string> Mpg123Decoder::dropUntil(std::uint64_t frame) {
  position_ = 0;
  std::vector<float> dropped(2 * 4096);
  while (position_ < frame) {
    const std::uint64_t frames = std::min<std::uint64_t>(4096, frame - position_);
    auto got = read(std::span<float>(dropped.data(), 2 * frames));
    if (!got) return failSeek(got.error());
    if (*got == 0) break;
  }
  position_ = frame;
  return {};
}

std::unexpected<std::string> Mpg123Decoder::failSeek(std::string reason) {
  atEnd_ = true;
  return std::unexpected(std::move(reason));
}

std::string Mpg123Decoder::libraryReason() const {
  return file_.error() != 0 ? file_.errorReason() : handleReason(handle_);
}

std::expected<void, std::string> Mpg123Decoder::reopen() {
  off_t* offsets = nullptr;
  off_t step = 0;
  std::size_t fill = 0;
  if (mpg123_index(handle_, &offsets, &step, &fill) != MPG123_OK || offsets == nullptr) fill = 0;
  index_.assign(offsets, offsets + fill);
  mpg123_close(handle_);
  if (mpg123_open_handle(handle_, &input_) != MPG123_OK) return std::unexpected(libraryReason());
  // Without the index the library would find a target by reading every frame header up to it.
  if (fill > 0) mpg123_set_index(handle_, index_.data(), step, fill);
  return {};
}

std::uint64_t Mpg123Decoder::exactLength() {
  if (scanned_) return format_.frames;
  file_.clearError();
  if (mpg123_scan(handle_) == MPG123_OK) {
    const off_t frames = mpg123_length(handle_);
    if (frames > 0) format_.frames = static_cast<std::uint64_t>(frames);
    scanned_ = true;
  }
  // The scan leaves the library where it was, but not in step with a straight decode: reads go on
  // from the same frame through a seek, and one that cannot is a decoding failure.
  const bool ended = atEnd_;
  const std::string pending = pendingFailure_;
  if (auto sought = seekTo(position_); !sought) {
    pendingFailure_ = "decoding failed: " + sought.error();
    return format_.frames;
  }
  atEnd_ = atEnd_ || ended;
  pendingFailure_ = pending;
  return format_.frames;
}

}  // namespace zel::core::decode
