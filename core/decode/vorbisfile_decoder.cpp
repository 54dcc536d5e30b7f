#include "core/decode/vorbisfile_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace zel::core::decode {

namespace {

// The library's input, reading through our InputFile with fread's conventions.
std::size_t fileRead(void* buffer, std::size_t size, std::size_t count, void* source) {
  auto* file = static_cast<InputFile*>(source);
  if (size == 0 || count == 0) return 0;
  const std::int64_t got = file->read(buffer, size * count);
  if (got < 0) {
    // The library tells a failure from the end by errno.
    errno = file->error();
    return 0;
  }
  errno = 0;
  return static_cast<std::size_t>(got) / size;
}
int fileSeek(void* source, ogg_int64_t offset, int whence) {
  return static_cast<InputFile*>(source)->seek(offset, whence) < 0 ? -1 : 0;
}
int fileClose(void*) { return 0; }  // the decoder owns the file
long fileTell(void* source) { return static_cast<long>(static_cast<InputFile*>(source)->tell()); }

std::string vorbisReason(long code) {
  switch (code) {
    case OV_HOLE: return "interruption in the data";
    case OV_EREAD: return "read error";
    case OV_EFAULT: return "internal decoder fault";
    case OV_EIMPL: return "feature not implemented";
    case OV_EINVAL: return "invalid argument";
    case OV_ENOTVORBIS: return "not Vorbis data";
    case OV_EBADHEADER: return "invalid Vorbis header";
    case OV_EVERSION: return "Vorbis version mismatch";
    case OV_ENOTAUDIO: return "not audio data";
    case OV_EBADPACKET: return "invalid packet";
    case OV_EBADLINK: return "invalid stream link";
    case OV_ENOSEEK: return "stream is not seekable";
    default: return "error " + std::to_string(code);
  }
}

}  // namespace

VorbisfileDecoder::VorbisfileDecoder(InputFile file)
    : file_(std::move(file)), vorbis_(std::make_unique<OggVorbis_File>()) {}

std::expected<std::unique_ptr<VorbisfileDecoder>, std::string> VorbisfileDecoder::open(
    InputFile file) {
  std::unique_ptr<VorbisfileDecoder> decoder(new VorbisfileDecoder(std::move(file)));
  const ov_callbacks callbacks{fileRead, fileSeek, fileClose, fileTell};
  const int opened = ov_open_callbacks(&decoder->file_, decoder->vorbis_.get(), nullptr, 0, callbacks);
  // On failure the library has already cleared what it built.
  if (opened < 0) return std::unexpected(vorbisReason(opened));
  decoder->opened_ = true;

  OggVorbis_File* vorbis = decoder->vorbis_.get();
  const vorbis_info* info = ov_info(vorbis, -1);
  if (info == nullptr) return std::unexpected(vorbisReason(OV_EBADHEADER));
  NativeFormat& format = decoder->format_;
  format.sampleRate = static_cast<std::uint32_t>(std::clamp<long>(info->rate, 0, UINT32_MAX));
  format.channels = static_cast<std::uint32_t>(std::max(info->channels, 0));
  if (auto reason = unsupportedReason(format)) return std::unexpected(*reason);

  // A chained file whose links differ in rate or channels cannot be one stream of frames.
  for (long link = 1; link < ov_streams(vorbis); ++link) {
    const vorbis_info* other = ov_info(vorbis, static_cast<int>(link));
    if (other == nullptr || other->rate != info->rate || other->channels != info->channels)
      return std::unexpected("chained streams of different formats are not supported");
  }
  const ogg_int64_t total = ov_seekable(vorbis) ? ov_pcm_total(vorbis, -1) : OV_EINVAL;
  // The total is the last page's granule position, which nothing checks against the data.
  format.frames = total > 0 ? plausibleFrames(static_cast<std::uint64_t>(total), format.sampleRate,
                                              static_cast<std::uint64_t>(decoder->file_.size()))
                            : 0;
  decoder->mix_.emplace(StereoMix::vorbisOrder(format.channels));
  // A failed file read that the library got over while opening is no failure of the stream.
  decoder->file_.clearError();
  return decoder;
}

VorbisfileDecoder::~VorbisfileDecoder() {
  if (opened_) ov_clear(vorbis_.get());
}

std::expected<std::uint64_t, std::string> VorbisfileDecoder::read(std::span<float> interleavedStereo) {
  if (!failure_.empty()) return std::unexpected("decoding failed: " + failure_);
  if (atEnd_) return 0;
  const std::uint64_t wanted = interleavedStereo.size() / 2;
  std::uint64_t done = 0;
  int holes = 0;
  while (done < wanted) {
    float** pcm = nullptr;
    int link = 0;
    const int ask = static_cast<int>(std::min<std::uint64_t>(4096, wanted - done));
    const long got = ov_read_float(vorbis_.get(), &pcm, ask, &link);
    if (got == 0) break;
    // A hole is a gap in the data (a lost or corrupt page): decoding goes on after it, so even
    // a long run of holes is no lasting failure.
    if (got == OV_HOLE) {
      if (++holes < 64) continue;
      if (done > 0) return done;
      return std::unexpected("decoding failed: " + vorbisReason(OV_HOLE));
    }
    if (got < 0) {
      failure_ = file_.error() != 0 ? file_.errorReason() : vorbisReason(got);
      break;
    }
    const vorbis_info* info = ov_info(vorbis_.get(), link);
    if (info == nullptr || static_cast<std::uint32_t>(info->channels) != mix_->channels() ||
        static_cast<std::uint32_t>(info->rate) != format_.sampleRate) {
      failure_ = "the stream changes its format";
      break;
    }
    mix_->mixPlanar(pcm, static_cast<std::size_t>(got), interleavedStereo.data() + 2 * done);
    done += static_cast<std::uint64_t>(got);
  }
  // The library takes a failed file read for the end of the data.
  if (failure_.empty() && done < wanted && file_.error() != 0) failure_ = file_.errorReason();
  // Frames decoded before a failure are given first; the failure comes with the next read.
  if (!failure_.empty() && done == 0) return std::unexpected("decoding failed: " + failure_);
  return done;
}

std::expected<void, std::string> VorbisfileDecoder::seek(std::uint64_t frame) {
  if (!failure_.empty()) return std::unexpected("seeking failed: " + failure_);
  atEnd_ = format_.frames != 0 && frame >= format_.frames;
  if (atEnd_) return {};
  const int result = ov_pcm_seek(vorbis_.get(), static_cast<ogg_int64_t>(std::min<std::uint64_t>(frame, INT64_MAX)));
  if (result != 0) {
    failure_ = file_.error() != 0 ? file_.errorReason() : vorbisReason(result);
    return std::unexpected("seeking failed: " + failure_);
  }
  return {};
}

}  // namespace zel::core::decode
