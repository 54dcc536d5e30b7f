/*
 * Decodes a sound file to stereo floats, with libsndfile pulling its bytes through callbacks on an
 * InputFile. open creates the decoder first, so that the library can be given the address of its
 * file member, then checks the format and prepares the mix and the scratch buffer. read decodes
 * block by block into the scratch buffer and mixes from there into the caller's span. seek moves
 * the library and resets the end and failure state that read looks at first.
 */
#include "core/decode/sndfile_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

#include "core/decode/error_text.h"

namespace zel::core::decode {

namespace {

// The library's virtual input, reading through our InputFile.
sf_count_t fileLength(void* user) { return static_cast<InputFile*>(user)->size(); }
sf_count_t fileSeek(sf_count_t offset, int whence, void* user) {
  return static_cast<InputFile*>(user)->seek(offset, whence);
}
// A failed file read reaches the library as 0 bytes, just like the end of the file.
// SndfileDecoder::read tells the two apart afterwards by asking the file for its error.
sf_count_t fileRead(void* buffer, sf_count_t bytes, void* user) {
  if (bytes <= 0) return 0;
  const std::int64_t got = static_cast<InputFile*>(user)->read(buffer, static_cast<std::size_t>(bytes));
  return got < 0 ? 0 : got;
}
sf_count_t fileTell(void* user) { return static_cast<InputFile*>(user)->tell(); }

// Front, side, rear and top positions fall together, since the stereo mix needs just the side. A
// position not listed becomes unknown, which StereoMix feeds to both sides equally.
ChannelRole roleOf(int position) {
  switch (position) {
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
    case SF_CHANNEL_MAP_REAR_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
    case SF_CHANNEL_MAP_SIDE_LEFT:
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
      return ChannelRole::left;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_REAR_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
    case SF_CHANNEL_MAP_SIDE_RIGHT:
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
      return ChannelRole::right;
    case SF_CHANNEL_MAP_MONO:
    case SF_CHANNEL_MAP_CENTER:
    case SF_CHANNEL_MAP_FRONT_CENTER:
    case SF_CHANNEL_MAP_REAR_CENTER:
    case SF_CHANNEL_MAP_TOP_CENTER:
    case SF_CHANNEL_MAP_TOP_FRONT_CENTER:
    case SF_CHANNEL_MAP_TOP_REAR_CENTER:
      return ChannelRole::center;
    case SF_CHANNEL_MAP_LFE:
      return ChannelRole::lowFrequency;
    default:
      return ChannelRole::unknown;
  }
}

// The file's own channel map where it has one (WAVE_FORMAT_EXTENSIBLE), else the WAVE order.
StereoMix mixFor(SNDFILE* file, std::uint32_t channels) {
  std::vector<int> map(channels);
  // A single channel needs no map. For more, the library fills one int per channel, and the size
  // passed is in bytes.
  if (channels < 2 ||
      sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(),
                 static_cast<int>(map.size() * sizeof(int))) != SF_TRUE)
    return StereoMix::waveOrder(channels);
  std::vector<ChannelRole> roles;
  for (int position : map) roles.push_back(roleOf(position));
  return StereoMix(roles);
}

}  // namespace

std::expected<std::unique_ptr<SndfileDecoder>, std::string> SndfileDecoder::open(InputFile file) {
  std::unique_ptr<SndfileDecoder> decoder(new SndfileDecoder(std::move(file)));
  // The null entry is the write callback, which SFM_READ does not need.
  SF_VIRTUAL_IO io{fileLength, fileSeek, fileRead, nullptr, fileTell};
  SF_INFO info{};
  {
    // A failed open leaves its reason in one error slot shared by all threads.
    static std::mutex openMutex;
    std::lock_guard lock(openMutex);
    decoder->sndfile_ = sf_open_virtual(&io, SFM_READ, &info, &decoder->file_);
    // The text is fetched while the lock is held, before another failed open can replace it.
    if (decoder->sndfile_ == nullptr) return std::unexpected(errorText(sf_strerror(nullptr)));
  }

  NativeFormat& format = decoder->format_;
  // A value that is not positive becomes 0 before the cast, so a negative one cannot turn into a
  // huge unsigned number.
  format.sampleRate = info.samplerate > 0 ? static_cast<std::uint32_t>(info.samplerate) : 0;
  format.channels = info.channels > 0 ? static_cast<std::uint32_t>(info.channels) : 0;
  // The library reports a huge count when it cannot tell the length.
  format.frames = info.frames > 0 && info.frames < SF_COUNT_MAX ? static_cast<std::uint64_t>(info.frames) : 0;
  if (auto reason = unsupportedReason(format)) return std::unexpected(*reason);

  decoder->mix_.emplace(mixFor(decoder->sndfile_, format.channels));
  // One library block at the file's own channel count: 6 channels need 4096 x 6 = 24576 floats.
  decoder->scratch_.resize(blockFrames * format.channels);
  return decoder;
}

SndfileDecoder::~SndfileDecoder() {
  // Closed in the destructor's body, while file_ still exists for the callbacks. The handle is
  // null after a failed open.
  if (sndfile_ != nullptr) sf_close(sndfile_);
}

std::expected<std::uint64_t, std::string> SndfileDecoder::read(std::span<float> interleavedStereo) {
  // The exchange empties the stored text, so a failure is reported once and the read after it
  // tries to decode again.
  if (!pendingFailure_.empty()) return std::unexpected(std::exchange(pendingFailure_, {}));
  if (atEnd_) return 0;
  const std::uint64_t wanted = interleavedStereo.size() / 2;
  std::uint64_t done = 0;
  while (done < wanted) {
    // For 10000 wanted frames the library is asked for 4096, 4096 and then 1808.
    const auto ask = static_cast<sf_count_t>(std::min<std::uint64_t>(blockFrames, wanted - done));
    const sf_count_t got = sf_readf_float(sndfile_, scratch_.data(), ask);
    if (got > 0) {
      mix_->mixInterleaved(scratch_.data(), static_cast<std::size_t>(got),
                           interleavedStereo.data() + 2 * done);
      done += static_cast<std::uint64_t>(got);
    }
    if (got == ask) continue;
    // A short read is the end, unless the library or the file says something failed.
    std::string failure;
    // The library's own error comes first. The file's error is still needed, because fileRead hid
    // it from the library.
    if (sf_error(sndfile_) != SF_ERR_NO_ERROR) failure = errorText(sf_strerror(sndfile_));
    else if (file_.error() != 0) failure = file_.errorReason();
    if (failure.empty()) return done;
    file_.clearError();
    // Frames decoded before the failure are given first; the failure comes with the next read.
    if (done > 0) {
      pendingFailure_ = "decoding failed: " + failure;
      return done;
    }
    return std::unexpected("decoding failed: " + failure);
  }
  return done;
}

std::expected<void, std::string> SndfileDecoder::seek(std::uint64_t frame) {
  pendingFailure_.clear();
  // A length of 0 means unknown, so the library then judges the target. With 1000 known frames,
  // seek(1000) succeeds without calling the library, and reads return 0 until another seek.
  atEnd_ = format_.frames != 0 && frame >= format_.frames;
  if (atEnd_) return {};
  file_.clearError();
  // The limit keeps a frame above SF_COUNT_MAX from turning negative in the cast.
  if (sf_seek(sndfile_, static_cast<sf_count_t>(std::min<std::uint64_t>(frame, SF_COUNT_MAX)), SEEK_SET) < 0) {
    // After a failed seek the position is not known, so reads return 0 until a later seek
    // succeeds.
    atEnd_ = true;
    std::string reason = errorText(sf_strerror(sndfile_));
    return std::unexpected("seeking failed: " + reason);
  }
  return {};
}

}  // namespace zel::core::decode
