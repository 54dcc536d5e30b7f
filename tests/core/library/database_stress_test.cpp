// The reader connection reads while the writer connection writes, as the user-interface thread
// and the library's worker do: no query may fail with a lock, and every committed batch is seen
// whole.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/library/database.h"
#include "tests/support/temp_dir.h"

namespace zel::core::library {
namespace {

// Both connections are opened before the thread starts, so the schema is complete and neither open
// competes with a write.
TEST(DatabaseStress, TheReaderReadsWhileTheWriterWrites) {
  zel::test::TempDir dir;
  const auto path = dir.file("library.db");
  auto reader = Database::open(path).value();
  auto writer = Database::open(path).value();
  constexpr int batches = 40;
  constexpr int batchSize = 25;
  // Shared while both threads run, hence atomic. The failure text needs no lock, as this thread
  // reads it only after the join.
  std::atomic<bool> done{false};
  std::string writerFailure;

  std::thread writing([&] {
    for (int batch = 0; batch < batches && writerFailure.empty(); ++batch) {
      auto failed = [&](const std::expected<void, std::string>& result) {
        if (!result && writerFailure.empty()) writerFailure = result.error();
        return !result;
      };
      if (failed(writer.connection().exec("BEGIN"))) break;
      for (int i = 0; i < batchSize; ++i) {
        // Numbers run on across batches, so each path is new: batch 3, track 4 gives 3 * 25 + 4 =
        // 79.
        const int n = batch * batchSize + i;
        TrackTags tags{"Artist " + std::to_string(n % 7), "Title " + std::to_string(n), "", "House", 2000, 60};
        if (failed(writer.upsertTrack("/music/" + std::to_string(n) + ".mp3", {n, n}, tags, Analysis::drop))) break;
      }
      if (failed(writer.connection().exec("COMMIT"))) break;
    }
    // Set after a failure as well, or the reading loop would never end.
    done = true;
  });

  std::int64_t lastCount = 0;
  int reads = 0;
  // The second condition forces one read even if the writer is done first.
  while (!done || reads == 0) {
    const auto count = reader.trackCount();
    ASSERT_TRUE(count) << count.error();
    // Only whole batches are committed, so the count must be 0, 25, 50 and so on.
    EXPECT_EQ(*count % batchSize, 0) << "a batch seen in part";
    EXPECT_GE(*count, lastCount);
    lastCount = *count;
    api::LibraryQuery query;
    query.text = "title";
    const auto tracks = reader.query(query);
    ASSERT_TRUE(tracks) << tracks.error();
    ++reads;
  }
  writing.join();
  EXPECT_EQ(writerFailure, "");
  EXPECT_EQ(reader.trackCount().value(), batches * batchSize);
}

}  // namespace
}  // namespace zel::core::library
