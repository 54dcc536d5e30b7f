#include "core/decode/sndfile_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include "core/decode/error_text.h"

namespace zel::core::decode {

namespace {

// The library's virtual input, reading through our InputFile.
InputFile& fileOf(void* user) { return static_cast<SndfileDecoder::Input*>(user)->file; }
sf_count_t fileLength(void* user) { return fileOf(user).size(); }
sf_count_t fileSeek(sf_count_t offset, int whence, void* user) { return fileOf(user).seek(offset, whence); }
sf_count_t fileTell(void* user) { return fileOf(user).tell(); }

constexpr std::array<unsigned char, 4> junkId = {'J', 'U', 'N', 'K'};

// Shows every hidden chunk id that falls into the bytes just read at `start` as "JUNK".
void hideChunkIds(unsigned char* bytes, std::uint64_t start, std::uint64_t count,
                  const std::vector<std::uint64_t>& hidden) {
  for (const std::uint64_t id : hidden)
    for (std::uint64_t k = 0; k < junkId.size(); ++k)
      if (id + k >= start && id + k < start + count) bytes[id + k - start] = junkId[k];
}

sf_count_t fileRead(void* buffer, sf_count_t bytes, void* user) {
  if (bytes <= 0) return 0;
  auto* input = static_cast<SndfileDecoder::Input*>(user);
  const std::int64_t start = input->file.tell();
  const std::int64_t got = input->file.read(buffer, static_cast<std::size_t>(bytes));
  if (got <= 0) return 0;
  hideChunkIds(static_cast<unsigned char*>(buffer), static_cast<std::uint64_t>(start),
               static_cast<std::uint64_t>(got), input->hiddenChunkIds);
  return got;
}

std::uint32_t littleEndian32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

// The library takes the last "data" chunk of a WAV file, where other readers (and the tag library,
// for the length it shows) take the first: a file with a second data chunk, empty or cut, after
// its audio opened as a track of no frames. So the library is shown only the first data chunk that
// holds audio; this gives the offsets of the ids of the others. Nothing for other files, or when
// no data chunk holds audio (the file is then refused as having none).
std::vector<std::uint64_t> surplusDataChunks(InputFile& file) {
  constexpr int maxChunks = 10000;  // bounds the walk through a file of tiny junk chunks
  std::array<unsigned char, 12> header{};
  if (file.readAt(0, header) != header.size() || std::memcmp(header.data(), "RIFF", 4) != 0 ||
      std::memcmp(header.data() + 8, "WAVE", 4) != 0)
    return {};
  std::vector<std::uint64_t> dataChunks;
  std::optional<std::size_t> played;
  const auto size = static_cast<std::uint64_t>(file.size());
  std::uint64_t at = header.size();
  for (int chunks = 0; chunks < maxChunks && at + 8 <= size; ++chunks) {
    std::array<unsigned char, 8> chunk{};
    if (file.readAt(at, chunk) != chunk.size()) break;
    const std::uint32_t bytes = littleEndian32(chunk.data() + 4);
    if (std::memcmp(chunk.data(), "data", 4) == 0) {
      if (!played && bytes > 0) played = dataChunks.size();
      dataChunks.push_back(at);
    }
    at += 8 + std::uint64_t{bytes} + (bytes & 1);  // chunks are padded to an even size
  }
  if (dataChunks.size() < 2 || !played) return {};
  dataChunks.erase(dataChunks.begin() + static_cast<std::ptrdiff_t>(*played));
  return dataChunks;
}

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
  decoder->input_.hiddenChunkIds = surplusDataChunks(decoder->file_);
  SF_VIRTUAL_IO io{fileLength, fileSeek, fileRead, nullptr, fileTell};
  SF_INFO info{};
  {
    // A failed open leaves its reason in one error slot shared by all threads.
    static std::mutex openMutex;
    std::lock_guard lock(openMutex);
    decoder->sndfile_ = sf_open_virtual(&io, SFM_READ, &info, &decoder->input_);
    if (decoder->sndfile_ == nullptr) return std::unexpected(errorText(sf_strerror(nullptr)));
  }

  NativeFormat& format = decoder->format_;
  format.sampleRate = info.samplerate > 0 ? static_cast<std::uint32_t>(info.samplerate) : 0;
  format.channels = info.channels > 0 ? static_cast<std::uint32_t>(info.channels) : 0;
  // The library reports a huge count when it cannot tell the length.
  format.frames = info.frames > 0 && info.frames < SF_COUNT_MAX ? static_cast<std::uint64_t>(info.frames) : 0;
  if (auto reason = unsupportedReason(format)) return std::unexpected(*reason);
  // A FLAC file's count comes from its header alone.
  format.frames = plausibleFrames(format.frames, format.sampleRate, static_cast<std::uint64_t>(decoder->file_.size()));

  decoder->mix_.emplace(mixFor(decoder->sndfile_, format.channels));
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
