#include "core/decode/open_decoder.h"

#include <optional>
#include <vector>

#include "core/decode/audio_format.h"
#include "core/decode/input_file.h"
#include "core/decode/mpg123_decoder.h"
#include "core/decode/native_format.h"
#include "core/decode/sndfile_decoder.h"
#include "core/decode/soxr_decoder.h"
#include "core/decode/vorbisfile_decoder.h"

namespace zel::core::decode {

namespace {

constexpr std::size_t headBytes = 65536;  // enough to find MPEG data behind a padded tag
constexpr std::size_t firstReadFrames = 1024;

AudioFormat formatOf(InputFile& file) {
  std::vector<unsigned char> head(headBytes);
  head.resize(file.readAt(0, head));
  // ID3v2 tags precede MP3 data, and sometimes FLAC data; several may follow one another.
  std::uint64_t offset = 0;
  for (int tags = 0; tags < 8; ++tags) {
    const std::uint64_t size = id3TagSize(head);
    if (size == 0) break;
    offset += size;
    head.resize(headBytes);
    head.resize(file.readAt(offset, head));
  }
  return detectAudioFormat(head, offset > 0);
}

// A file whose first read fails, or gives nothing (a file cut just after its header, a WAV whose
// data chunk is empty), would load as a track of silence or of no frames at all, which a deck
// would show as loaded: it is refused instead. The reader goes back to the start after the test.
std::expected<void, std::string> checkFirstRead(api::Decoder& decoder) {
  std::vector<float> block(2 * firstReadFrames);
  auto got = decoder.read(block);
  if (!got) return std::unexpected(got.error());
  if (*got == 0) return std::unexpected("decoding failed: no audio data");
  return decoder.seek(0);
}

// Opens the file's reader, at the file's own rate.
template <typename Reader, typename... Options>
std::expected<std::unique_ptr<api::Decoder>, std::string> openNative(InputFile file,
                                                                     std::uint32_t& rate,
                                                                     Options... options) {
  auto reader = Reader::open(std::move(file), options...);
  if (!reader) return std::unexpected(reader.error());
  if (auto checked = checkFirstRead(**reader); !checked) return std::unexpected(checked.error());
  rate = (*reader)->sampleRate();
  return std::unique_ptr<api::Decoder>(std::move(*reader));
}

// At `sampleRate`, or at the file's own rate when none is given.
std::expected<std::unique_ptr<api::Decoder>, std::string> openAtRate(
    const std::filesystem::path& path, std::optional<std::uint32_t> sampleRate, LengthScan lengthScan) {
  if (sampleRate)
    if (auto reason = unsupportedOutputRate(*sampleRate)) return std::unexpected(*reason);
  auto file = InputFile::open(path);
  if (!file) return std::unexpected(file.error());

  std::uint32_t fileRate = 0;
  std::expected<std::unique_ptr<api::Decoder>, std::string> native;
  switch (formatOf(*file)) {
    case AudioFormat::wave:
    case AudioFormat::flac: native = openNative<SndfileDecoder>(std::move(*file), fileRate); break;
    case AudioFormat::oggVorbis: native = openNative<VorbisfileDecoder>(std::move(*file), fileRate); break;
    case AudioFormat::mpeg:
      native = openNative<Mpg123Decoder>(std::move(*file), fileRate, lengthScan);
      break;
    case AudioFormat::unknown: return std::unexpected("not a WAV, FLAC, Ogg Vorbis or MP3 file");
  }
  if (!native || !sampleRate || fileRate == *sampleRate) return native;
  auto converted = SoxrDecoder::make(std::move(*native), fileRate, *sampleRate);
  if (!converted) return std::unexpected(converted.error());
  return std::unique_ptr<api::Decoder>(std::move(*converted));
}

}  // namespace

std::expected<std::unique_ptr<api::Decoder>, std::string> openDecoder(
    const std::filesystem::path& path, std::uint32_t sampleRate, LengthScan lengthScan) {
  auto decoder = openAtRate(path, sampleRate, lengthScan);
  if (!decoder) return std::unexpected("cannot decode " + path.native() + ": " + decoder.error());
  return decoder;
}

std::expected<std::unique_ptr<api::Decoder>, std::string> openDecoderAtFileRate(
    const std::filesystem::path& path, LengthScan lengthScan) {
  auto decoder = openAtRate(path, std::nullopt, lengthScan);
  if (!decoder) return std::unexpected("cannot decode " + path.native() + ": " + decoder.error());
  return decoder;
}

}  // namespace zel::core::decode
