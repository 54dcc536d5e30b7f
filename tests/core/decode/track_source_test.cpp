// Choosing between memory and stream, and opening a file as a source.

#include "core/decode/track_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/core/decode/decode_helpers.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::decode {
namespace {

using testing::openOrFail;
using zel::test::AudioFileType;

// Waits until `done` holds, for ten seconds at most.
template <class Done>
bool waitFor(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    // The deadline is looked at only after `done` has failed, so `done` is called at least once
    // and a condition that already holds returns true without a sleep.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The acquire load keeps a later read of startFrame from being ordered ahead of it, which matters
// to the test that reads startFrame once it has seen `found`.
api::StartSearch searchOf(const api::AudioSource& source) {
  return source.startSearch.load(std::memory_order_acquire);
}

TEST(TrackSource, ExactlyTheMemoryLimitStaysInMemoryAndOneFrameMoreStreams) {
  zel::test::TempDir dir;
  // The limit is inclusive: 44100 frames still fit a limit of 44100, and 44101 do not. The source
  // rate leaves the frame count as written, so length() can be compared with c.frames directly.
  const SourceOptions options{.sampleRate = 44100, .maxMemoryFrames = 44100, .streamRingFrames = 44100};
  struct Case {
    std::uint64_t frames;
    bool inMemory;
  };
  for (const Case& c : {Case{44100, true}, Case{44101, false}, Case{1, true}}) {
    const auto path = dir.file("t" + std::to_string(c.frames) + ".flac");
    zel::test::writeAudioFile(path, testing::twoVoices(c.frames), AudioFileType::flac);
    auto source = openTrackSource(path, options);
    ASSERT_TRUE(source) << source.error();
    EXPECT_EQ((*source)->isInMemory(), c.inMemory) << c.frames;
    EXPECT_EQ((*source)->length(), c.frames);
    EXPECT_EQ((*source)->peaks() != nullptr, c.inMemory);
    EXPECT_EQ((*source)->startFrame, 0u);
    // One frame more than the track has is asked for, so a source that ran past its end would show
    // in the size. Samples are interleaved stereo, hence two floats per frame.
    EXPECT_EQ(testing::readSource(**source, c.frames + 1).size(), 2 * c.frames);
  }
}

TEST(TrackSource, IsOpenedAtTheDeviceRate) {
  zel::test::TempDir dir;
  const auto path = dir.file("t.mp3");
  zel::test::writeAudioFile(path, testing::twoVoices(44100), AudioFileType::mp3);
  auto source = openTrackSource(path, SourceOptions{.sampleRate = 48000, .maxMemoryFrames = 480000});
  ASSERT_TRUE(source) << source.error();
  // One second of audio: 44100 frames in the file become 48000 at the asked rate, well under the
  // limit of 480000.
  EXPECT_EQ((*source)->length(), 48000u);
  EXPECT_TRUE((*source)->isInMemory());
}

TEST(TrackSource, UnknownLengthOrMemoryThatCannotBeHadStreams) {
  zel::test::TempDir dir;
  const auto path = dir.file("t.wav");
  zel::test::writeAudioFile(path, testing::twoVoices(5000), AudioFileType::wav);
  // With the highest possible limit, the frame limit cannot be what turns either reported length
  // away from memory.
  const SourceOptions options{.sampleRate = 44100, .maxMemoryFrames = UINT64_MAX};
  // A length of 0 means unknown, so there is no size to reserve. 2^61 frames of two 4-byte floats
  // come to 2^64 bytes, one more than a 64-bit size can express, so that memory cannot be had and
  // the source has to fall back to streaming.
  for (std::uint64_t reported : {std::uint64_t{0}, std::uint64_t{1} << 61}) {
    auto decoder = std::make_unique<testing::RelabelledDecoder>(openOrFail(path, 44100), reported);
    auto source = makeTrackSource(std::move(decoder), options);
    ASSERT_TRUE(source) << source.error();
    EXPECT_FALSE((*source)->isInMemory()) << reported;
    // The stream starts at the beginning, whatever the failed memory track did.
    EXPECT_EQ(testing::maxDifference(testing::readSource(**source, 5000),
                                     testing::decodeFile(path, 44100), 0),
              0.0f);
  }
}

TEST(TrackSource, AFileThatCannotBeDecodedGivesTheDecoderText) {
  zel::test::TempDir dir;
  const auto path = dir.file("gone.mp3");
  auto source = openTrackSource(path, SourceOptions{});
  ASSERT_FALSE(source);
  // The file was never written. The whole text is compared, so the path and the reason must both
  // reach the caller unchanged.
  EXPECT_EQ(source.error(), "cannot decode " + path.native() + ": no such file");
}

// An MP3 without a frame count in its header (constant 32 kbit/s) opens with a length estimated
// from its size; the source's decoding thread measures it, and the samples are those of a
// straight decode all the same.
TEST(TrackSource, AnMp3IsMeasuredOnItsDecodingThread) {
  zel::test::TempDir dir;
  const auto path = dir.file("cbr32.mp3");
  zel::test::writeAudioFile(path, zel::test::musicLike(10 * 44100), AudioFileType::mp3,
                            {.mode = zel::test::BitrateMode::constant, .compressionLevel = 1.0});
  for (const std::uint32_t rate : {44100u, 48000u}) {
    // Decoded anew for each rate, because both the samples and the exact frame count depend on it.
    const std::vector<float> straight = testing::decodeFile(path, rate);
    const std::uint64_t exact = straight.size() / 2;
    // This decoder only checks the precondition. If the first estimate were already right, the
    // wait for the exact length below would pass even if nothing had been measured.
    auto estimated = openDecoder(path, rate, LengthScan::later);
    ASSERT_TRUE(estimated) << estimated.error();
    ASSERT_FALSE((*estimated)->lengthIsExact());
    ASSERT_NE((*estimated)->length(), exact) << "the test needs a file whose estimate is off";

    for (const bool inMemory : {true, false}) {
      // The limit alone picks the kind of source: 600 seconds of frames hold this track with room
      // to spare, while a limit of 1 forces a stream.
      const SourceOptions options{.sampleRate = rate, .maxMemoryFrames = inMemory ? 600u * rate : 1,
                                  .streamRingFrames = rate};
      auto source = openTrackSource(path, options);
      ASSERT_TRUE(source) << source.error();
      EXPECT_EQ((*source)->isInMemory(), inMemory);
      EXPECT_TRUE(waitFor([&] { return (*source)->length() == exact; }))
          << rate << " Hz, in memory " << inMemory << ": " << (*source)->length() << " frames, not " << exact;
      // Reading starts only after the length has settled, and asks for 10000 frames too many so
      // that surplus frames at the end would break the equality.
      const std::vector<float> all = testing::readSource(**source, exact + 10000);
      EXPECT_TRUE(all == straight) << rate << " Hz, in memory " << inMemory << ": " << all.size() / 2 << " frames";
    }
  }
}

// The source searches what it decodes: what it decoded before it was returned (65536 frames
// here, in memory and in the stream) answers at once, the rest on its decoding thread.
TEST(TrackSource, FindsItsFirstSoundOnItsOwnDecodingThread) {
  constexpr std::uint64_t reach = 300000;
  struct Case {
    const char* name;
    std::uint64_t frames;
    // No value means the whole file is silent.
    std::optional<std::uint64_t> soundAt;
    // Whether the search is already over when makeTrackSource returns.
    bool atOnce;
    // The expected startFrame; no value means the search must end with `nothing`.
    std::optional<std::uint64_t> found;
  };
  // The cases sit on two borders. Frame 65535 is the last one decoded before the source is
  // returned, and 65536 the first left to the decoding thread. The reach is exclusive: a sound at
  // 299999 is found, one at 300000 is not. Silence of 50000 frames answers at once because the
  // file ends inside the first 65536, while 100000 frames of silence need the thread.
  const std::vector<Case> cases = {
      {"sound from frame 0", 400000, 0, true, 0},
      {"in the first chunk", 400000, 30000, true, 30000},
      {"its last frame", 400000, 65535, true, 65535},
      {"just after it", 400000, 65536, false, 65536},
      {"later", 400000, 200000, false, 200000},
      {"the last frame within reach", 400000, reach - 1, false, reach - 1},
      {"just out of reach", 400000, reach, false, std::nullopt},
      {"silent, shorter than the reach", 100000, std::nullopt, false, std::nullopt},
      {"silent, shorter than the first chunk", 50000, std::nullopt, true, std::nullopt},
  };
  zel::test::TempDir dir;
  for (const Case& c : cases) {
    zel::test::TestAudio audio = zel::test::silence(c.frames);
    // Everything before soundAt stays zero and the tones fill the rest. Frame 30000 begins at
    // sample 60000, hence the factor of two in the offsets.
    if (c.soundAt) {
      const zel::test::TestAudio tone = testing::twoVoices(c.frames);
      std::copy(tone.samples.begin() + 2 * *c.soundAt, tone.samples.end(), audio.samples.begin() + 2 * *c.soundAt);
      audio.samples[2 * *c.soundAt] = 0.5f;  // the tones start at phase 0
    }
    const auto path = dir.file("sound.wav");
    zel::test::writeAudioFile(path, audio, AudioFileType::wavFloat);
    const std::vector<float> straight = testing::decodeFile(path, 44100);
    for (const bool inMemory : {true, false}) {
      const std::string what = std::string(c.name) + (inMemory ? ", in memory" : ", streamed");
      // A limit of exactly c.frames is just enough for memory, and every case is longer than the
      // single frame allowed for a stream.
      const SourceOptions options{.sampleRate = 44100, .maxMemoryFrames = inMemory ? c.frames : 1,
                                  .streamRingFrames = 44100, .firstSoundMaxFrames = reach};
      // The decoding thread is held after what the source decodes before it is returned.
      auto gated = std::make_unique<testing::GatedDecoder>(openOrFail(path, 44100));
      // Moving the pointer hands over ownership but leaves the decoder where it is, so this
      // reference works for as long as the source lives.
      testing::GatedDecoder& gate = *gated;
      // Set before the source is made, since making it already decodes.
      gate.setFrameBudget(65536);
      auto source = makeTrackSource(std::move(gated), options, FirstSound::search);
      ASSERT_TRUE(source) << source.error();
      // Not a race: with the budget spent, the decoding thread gets no further frames until the
      // release below, so a search that still needs them stays `running`.
      EXPECT_EQ(searchOf(**source) != api::StartSearch::running, c.atOnce) << what;
      gate.release();
      ASSERT_TRUE(waitFor([&] { return searchOf(**source) != api::StartSearch::running; })) << what;
      EXPECT_EQ(searchOf(**source), c.found ? api::StartSearch::found : api::StartSearch::nothing) << what;
      if (c.found) {
        EXPECT_EQ((*source)->startFrame.load(), *c.found) << what;
      }
      // A stream searched beyond its pre-fill and went back: it plays from the start unchanged.
      EXPECT_TRUE(testing::readSource(**source, c.frames) == straight) << what;
    }
  }
}

// A stream whose deck starts to play, or seeks, during the search ends it without a sound and
// goes on at once from where the deck is.
TEST(TrackSource, AStreamStopsSearchingWhenTheDeckTakesOver) {
  zel::test::TempDir dir;
  const auto path = dir.file("silent.wav");
  // 350000 frames in all, with the first sound only after 300000 silent ones, far beyond what the
  // gate lets through.
  zel::test::writeAudioFile(path, zel::test::concat(zel::test::silence(300000), testing::twoVoices(50000)),
                            AudioFileType::wavFloat);
  const std::vector<float> straight = testing::decodeFile(path, 44100);
  const SourceOptions options{.sampleRate = 44100, .maxMemoryFrames = 1, .streamRingFrames = 44100};
  for (const bool seek : {false, true}) {
    auto gated = std::make_unique<testing::GatedDecoder>(openOrFail(path, 44100));
    testing::GatedDecoder& gate = *gated;
    gate.setFrameBudget(65536 + 4096);  // the pre-fill and the search's first block
    auto source = makeTrackSource(std::move(gated), options, FirstSound::search);
    ASSERT_TRUE(source) << source.error();
    // Waiting for the held decoder makes sure the search has gone past the pre-fill and is still
    // undecided when the deck acts.
    ASSERT_TRUE(gate.waitUntilHeld());
    EXPECT_EQ(searchOf(**source), api::StartSearch::running);
    // The frame from which playback must go on: the seek target, or the number of frames already
    // read.
    std::uint64_t from = 0;
    if (seek) {
      from = 123456;
      (*source)->seek(from);
    } else {
      // The decoder is held, so these 1000 frames can only come from what was decoded earlier. The
      // read returns floats, and half of them is the frame count.
      from = testing::readSource(**source, 1000).size() / 2;
    }
    gate.release();
    ASSERT_TRUE(waitFor([&] { return searchOf(**source) != api::StartSearch::running; }));
    EXPECT_EQ(searchOf(**source), api::StartSearch::nothing) << "seek " << seek;
    // Everything up to the end must follow, 349000 frames after the read or 226544 after the seek,
    // with no gap or repeat where the search was broken off.
    const std::vector<float> rest = testing::readSource(**source, 350000 - from);
    ASSERT_EQ(rest.size(), 2 * (350000 - from)) << "seek " << seek;
    EXPECT_EQ(testing::maxDifference(rest, straight, from), 0.0f) << "seek " << seek;
  }
}

}  // namespace
}  // namespace zel::core::decode
