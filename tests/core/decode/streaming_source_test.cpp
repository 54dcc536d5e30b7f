// The stream: a filler thread ahead of the reader, and the seek hand-off by generations.

#include "core/decode/streaming_source.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/core/decode/decode_helpers.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

// The ring's drops, wrapped at link time (see this folder's CMakeLists.txt): a drop made by the
// thread that armed the hold waits until the filler has sought to the held target and decoded two
// blocks for it, or 200 ms. A drop made before the seek is published waits in vain and then drops
// only old samples; one made after it would drop the new position's first samples.
namespace {

struct DropHold {
  std::atomic<const std::atomic<std::uint64_t>*> lastSeek{nullptr};
  std::atomic<const std::atomic<std::uint64_t>*> readsSinceSeek{nullptr};
  std::atomic<std::uint64_t> target{0};
  std::atomic<int> held{0};  // drops that waited
};
DropHold dropHold;
thread_local bool holdDrops = false;

}  // namespace

extern "C" std::size_t __real__ZN3zel4core6decode10SampleRing4skipEm(void* ring, std::uint64_t floats);
extern "C" std::size_t __wrap__ZN3zel4core6decode10SampleRing4skipEm(void* ring, std::uint64_t floats) {
  if (holdDrops) {
    dropHold.held.fetch_add(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < deadline &&
           !(dropHold.lastSeek.load()->load() == dropHold.target.load() &&
             dropHold.readsSinceSeek.load()->load() >= 2))
      std::this_thread::yield();
  }
  return __real__ZN3zel4core6decode10SampleRing4skipEm(ring, floats);
}

namespace zel::core::decode {
namespace {

using testing::GatedDecoder;
using testing::maxDifference;
using testing::openOrFail;
using testing::readSource;
using zel::test::AudioFileType;

constexpr std::uint64_t trackFrames = 200000;

class StreamingSourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new zel::test::TempDir;
    path_ = dir_->file("track.ogg");
    zel::test::writeAudioFile(path_, testing::twoVoices(trackFrames), AudioFileType::oggVorbis);
    straight_ = testing::decodeFile(path_, 48000);
  }
  static void TearDownTestSuite() { delete dir_; }

  static std::unique_ptr<StreamingSource> make(std::unique_ptr<api::Decoder> decoder,
                                               std::uint64_t ringFrames = 48000) {
    auto stream = StreamingSource::make(std::move(decoder), ringFrames);
    EXPECT_TRUE(stream.has_value()) << stream.error();
    return stream ? std::move(*stream) : nullptr;
  }

  static inline zel::test::TempDir* dir_ = nullptr;
  static inline std::filesystem::path path_;
  static inline std::vector<float> straight_;  // at 48000 Hz
};

TEST_F(StreamingSourceTest, PlaysTheStraightDecodeToItsEnd) {
  auto stream = make(openOrFail(path_, 48000));
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->length(), straight_.size() / 2);
  EXPECT_FALSE(stream->isInMemory());
  EXPECT_EQ(stream->peaks(), nullptr);
  EXPECT_EQ(stream->loadProgress(), 1.0f);
  const std::vector<float> all = readSource(*stream, stream->length() + 100);
  ASSERT_EQ(all.size(), straight_.size());
  EXPECT_EQ(maxDifference(all, straight_, 0), 0.0f);
  EXPECT_TRUE(stream->finished());
}

TEST_F(StreamingSourceTest, RingAndBlockSizesFollowTheAskedFrames) {
  struct Case {
    std::uint64_t ringFrames;
    std::size_t capacity;     // floats
    std::uint64_t blockFrames;
  };
  for (const Case& c : {Case{48000, 131072, 4096}, Case{44100, 131072, 4096}, Case{1000, 2048, 256},
                        Case{0, 2, 1}}) {
    auto stream = make(openOrFail(path_, 48000), c.ringFrames);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->ringCapacity(), c.capacity) << c.ringFrames;
    EXPECT_EQ(stream->blockFrames(), c.blockFrames) << c.ringFrames;
  }
  // Even a ring of one frame plays, in order (a frame per wake of the filler).
  auto tiny = make(openOrFail(path_, 48000), 0);
  const std::vector<float> all = readSource(*tiny, 100);
  ASSERT_EQ(all.size(), 2u * 100);
  EXPECT_EQ(maxDifference(all, straight_, 0), 0.0f);
}

TEST_F(StreamingSourceTest, ASeekDropsTheOldSamplesAndResumesAtTheTarget) {
  auto gated = std::make_unique<GatedDecoder>(openOrFail(path_, 48000));
  GatedDecoder& gate = *gated;
  auto stream = make(std::move(gated));
  ASSERT_TRUE(stream);
  std::vector<float> buffer(2 * 500);
  ASSERT_EQ(stream->read(buffer), 500u);  // pre-filled

  gate.holdSeeks(true);
  const std::uint64_t target = 123457;
  stream->seek(target);
  ASSERT_TRUE(gate.waitUntilHeld());
  // Nothing of the old position is heard while the filler seeks.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(stream->read(buffer), 0u);
  EXPECT_FALSE(stream->finished());
  gate.holdSeeks(false);

  const std::vector<float> after = readSource(*stream, 20000);
  ASSERT_EQ(after.size(), 2u * 20000);
  // Converted from 44100 Hz: the rate converter's rounding depends a little on where it began.
  EXPECT_LE(maxDifference(after, straight_, target), 1e-5f);
}

TEST_F(StreamingSourceTest, OnlyTheLastOfQuickSeeksCounts) {
  auto stream = make(openOrFail(path_, 48000));
  ASSERT_TRUE(stream);
  for (std::uint64_t target : {100ull, 150000ull, 7ull, 90001ull}) stream->seek(target);
  const std::vector<float> after = readSource(*stream, 5000);
  ASSERT_EQ(after.size(), 2u * 5000);
  EXPECT_LE(maxDifference(after, straight_, 90001), 1e-5f);
}

TEST_F(StreamingSourceTest, ASeekPastTheEndClampsAndFinishes) {
  auto stream = make(openOrFail(path_, 48000));
  ASSERT_TRUE(stream);
  stream->seek(stream->length() + 100000);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<float> buffer(2 * 256);
  while (!stream->finished() && std::chrono::steady_clock::now() < deadline) {
    EXPECT_EQ(stream->read(buffer), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(stream->finished());
  // A seek back brings the audio back.
  stream->seek(1000);
  EXPECT_LE(maxDifference(readSource(*stream, 2000), straight_, 1000), 1e-5f);
}

TEST_F(StreamingSourceTest, ASourceOfUnknownLengthPlaysToItsEnd) {
  auto stream = make(std::make_unique<testing::RelabelledDecoder>(openOrFail(path_, 48000), 0));
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->length(), 0u);
  stream->seek(std::uint64_t{1} << 40);  // not clamped: the decoder itself stands at its end
  std::vector<float> buffer(2 * 256);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!stream->finished() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(stream->finished());
  stream->seek(0);
  EXPECT_EQ(readSource(*stream, trackFrames * 2).size(), straight_.size());
}

// A short track whose frame n is (n, -n), instantly decoded; tells the drop hold its seeks and
// reads.
class NumberedDecoder final : public api::Decoder {
 public:
  explicit NumberedDecoder(std::uint64_t frames) : frames_(frames) {}
  std::expected<std::uint64_t, std::string> read(std::span<float> out) override {
    const std::uint64_t count = std::min<std::uint64_t>(out.size() / 2, frames_ - next_);
    for (std::uint64_t i = 0; i < count; ++i) {
      out[2 * i] = static_cast<float>(next_ + i);
      out[2 * i + 1] = -static_cast<float>(next_ + i);
    }
    next_ += count;
    readsSinceSeek.fetch_add(1);
    return count;
  }
  std::expected<void, std::string> seek(std::uint64_t frame) override {
    next_ = std::min(frame, frames_);
    readsSinceSeek.store(0);
    lastSeek.store(frame);
    return {};
  }
  std::uint64_t length() const override { return frames_; }

  std::atomic<std::uint64_t> lastSeek{~std::uint64_t{0}};
  std::atomic<std::uint64_t> readsSinceSeek{0};

 private:
  const std::uint64_t frames_;
  std::uint64_t next_ = 0;
};

TEST(StreamingSourceSeekOrder, TheRingIsDroppedBeforeTheNewPositionIsPublished) {
  // The whole track fits in the ring with room to spare, so the filler has ended and could push
  // the new position's blocks at once.
  constexpr std::uint64_t frames = 20000;
  auto owned = std::make_unique<NumberedDecoder>(frames);
  NumberedDecoder& decoder = *owned;
  auto made = StreamingSource::make(std::move(owned), 48000);
  ASSERT_TRUE(made) << made.error();
  StreamingSource& stream = **made;
  dropHold.lastSeek = &decoder.lastSeek;
  dropHold.readsSinceSeek = &decoder.readsSinceSeek;
  ASSERT_EQ(readSource(stream, 100).size(), 2u * 100);

  for (const std::uint64_t target : {5000ull, 1234ull}) {
    dropHold.target = target;
    const int heldBefore = dropHold.held.load();
    holdDrops = true;
    stream.seek(target);
    holdDrops = false;
    ASSERT_EQ(dropHold.held.load(), heldBefore + 1) << "the seek's drop did not go through the hold";

    const std::vector<float> after = readSource(stream, 3000);
    ASSERT_EQ(after.size(), 2u * 3000) << "the new position's frames were dropped after the seek to " << target;
    EXPECT_EQ(after[0], static_cast<float>(target)) << "the first frame heard after the seek";
    for (std::uint64_t i = 0; i < 3000; ++i)
      ASSERT_EQ(after[2 * i], static_cast<float>(target + i)) << "frame " << i << " after " << target;
  }
}

}  // namespace
}  // namespace zel::core::decode
