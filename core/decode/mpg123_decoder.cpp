#include "core/decode/mpg123_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

#include "core/decode/error_text.h"

namespace zel::core::decode {

namespace {

// The library's input, reading through our InputFile with POSIX read and lseek conventions.
mpg123_ssize_t fileRead(void* source, void* buffer, std::size_t bytes) {
  return static_cast<InputFile*>(source)->read(buffer, bytes);
}
off_t fileSeek(void* source, off_t offset, int whence) {
  return static_cast<InputFile*>(source)->seek(offset, whence);
}

std::string handleReason(mpg123_handle* handle) {
  return errorText(mpg123_plain_strerror(mpg123_errcode(handle)));
}

// Before version 1.27 the library had to be set up once before the first handle.
void initialiseLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

float clean(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

std::expected<std::unique_ptr<Mpg123Decoder>, std::string> Mpg123Decoder::open(InputFile file) {
  initialiseLibrary();
  std::unique_ptr<Mpg123Decoder> decoder(new Mpg123Decoder(std::move(file)));
  int error = MPG123_OK;
  decoder->handle_ = mpg123_new(nullptr, &error);
  if (decoder->handle_ == nullptr) return std::unexpected(errorText(mpg123_plain_strerror(error)));
  mpg123_handle* handle = decoder->handle_;

  // Float output, mono duplicated by the library, every rate it knows allowed, no printing.
  mpg123_param(handle, MPG123_FLAGS,
               MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_FORCE_STEREO | MPG123_QUIET, 0);
  // Enough frames decoded ahead of a seek target to refill the bit reservoir, so that a seek
  // gives exactly the samples of a straight decode.
  mpg123_param(handle, MPG123_PREFRAMES, 4, 0);
  mpg123_format_none(handle);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i)
    mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);

  if (mpg123_replace_reader_handle(handle, fileRead, fileSeek, nullptr) != MPG123_OK ||
      mpg123_open_handle(handle, &decoder->file_) != MPG123_OK)
    return std::unexpected(handleReason(handle));
  // The scan reads every frame header: exact length, also without an info frame.
  if (mpg123_scan(handle) != MPG123_OK) return std::unexpected(handleReason(handle));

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
  const off_t frames = mpg123_length(handle);
  format.frames = frames > 0 ? static_cast<std::uint64_t>(frames) : 0;
  return decoder;
}

Mpg123Decoder::~Mpg123Decoder() {
  if (handle_ != nullptr) mpg123_delete(handle_);
}

std::expected<std::uint64_t, std::string> Mpg123Decoder::read(std::span<float> interleavedStereo) {
  if (atEnd_) return 0;
  if (formatChanged_) return std::unexpected("decoding failed: the stream changes its sample rate");
  if (!pendingFailure_.empty()) return std::unexpected(std::exchange(pendingFailure_, {}));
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
  for (std::size_t i = 0; i < 2 * frames; ++i) interleavedStereo[i] = clean(interleavedStereo[i]);
  return frames;
}

std::expected<void, std::string> Mpg123Decoder::seek(std::uint64_t frame) {
  atEnd_ = format_.frames != 0 && frame >= format_.frames;
  formatChanged_ = false;
  pendingFailure_.clear();
  if (atEnd_) return {};
  file_.clearError();
  if (mpg123_seek(handle_, static_cast<off_t>(std::min<std::uint64_t>(frame, INT64_MAX)), SEEK_SET) < 0) {
    atEnd_ = true;
    return std::unexpected("seeking failed: " + handleReason(handle_));
  }
  return {};
}

}  // namespace zel::core::decode
