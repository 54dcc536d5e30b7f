#pragma once

// An audio file read as 32-bit float stereo at a rate chosen when it was opened. The decks' track
// sources read it on their loader and filler threads; the library's analysis reads it at 44100 Hz
// on its own thread. One thread at a time uses a decoder.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace zel::core::api {

class Decoder {
 public:
  virtual ~Decoder() = default;

  // Fills `interleavedStereo` with at most size / 2 frames and returns how many it wrote; fewer
  // than asked is not the end, 0 is. A failure is "decoding failed: <reason>".
  virtual std::expected<std::uint64_t, std::string> read(std::span<float> interleavedStereo) = 0;

  // Moves to `frame` (at the output rate); the next read starts there, sample-exact. A frame at
  // or past the end leaves the decoder at its end. A failure is "seeking failed: <reason>", after
  // which the decoder gives no audio until a seek succeeds.
  //
  // A reader whose library cannot be trusted after a failure keeps its first failure: every
  // later read and seek gives it again, and the library is not called any more.
  virtual std::expected<void, std::string> seek(std::uint64_t frame) = 0;

  // Length in frames at the output rate; 0 when not known.
  virtual std::uint64_t length() const = 0;

  // Whether `length` is exact. A reader may open with an estimate, so that opening stays quick
  // (an MP3 without an exact frame count in its header is only measured by reading every frame
  // header), and make it exact later on its decoding thread.
  virtual bool lengthIsExact() const { return true; }
  // Makes the length exact and returns it; `length` gives it from then on. For an estimate this
  // reads through the file; the read position stays where it was. On a failure the estimate
  // stays and is returned.
  virtual std::uint64_t exactLength() { return length(); }
};

}  // namespace zel::core::api
