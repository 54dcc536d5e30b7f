/*
 * Hands one decoder from owner to owner: it is opened from the path, offered to a memory track,
 * and passed on to a stream when no memory track comes of it, so the file is opened only once.
 */
#include "core/decode/track_source.h"

#include <optional>

#include "core/decode/memory_track.h"
#include "core/decode/open_decoder.h"
#include "core/decode/streaming_source.h"

namespace zel::core::decode {

std::expected<std::unique_ptr<api::AudioSource>, std::string> openTrackSource(
    const std::filesystem::path& path, const SourceOptions& options, FirstSound firstSound) {
  auto decoder = openDecoder(path, options.sampleRate, LengthScan::later);
  if (!decoder) return std::unexpected(decoder.error());
  auto source = makeTrackSource(std::move(*decoder), options, firstSound);
  // The decoder's own error already names the file; a source's error does not, so the path is
  // added here.
  if (!source) return std::unexpected("cannot play " + path.native() + ": " + source.error());
  return source;
}

std::expected<std::unique_ptr<api::AudioSource>, std::string> makeTrackSource(
    std::unique_ptr<api::Decoder> decoder, const SourceOptions& options, FirstSound firstSound) {
  const std::optional<std::uint64_t> reach =
      firstSound == FirstSound::search ? std::optional(options.firstSoundMaxFrames) : std::nullopt;
  const std::uint64_t frames = decoder->length();
  // Length 0 means unknown, so it streams; a length equal to the limit still goes to memory.
  if (frames != 0 && frames <= options.maxMemoryFrames) {
    auto track = makeMemoryTrack(std::move(decoder), frames, MemoryTrack::standardChunkFrames,
                                 options.sampleRate, reach);
    if (track) return std::unique_ptr<api::AudioSource>(std::move(*track));
    // A failed memory track returns the decoder as its error; without taking it back, the stream
    // would get a moved-from pointer.
    decoder = std::move(track.error());
  }
  auto stream = StreamingSource::make(std::move(decoder), options.streamRingFrames, reach);
  if (!stream) return std::unexpected(stream.error());
  return std::unique_ptr<api::AudioSource>(std::move(*stream));
}

}  // namespace zel::core::decode
