// Writing transactions of the worker: a COMMIT that fails is rolled back instead of leaving every
// later change inside a transaction that never commits.

#include "core/library/write_transaction.h"

#include <gtest/gtest.h>

#include "tests/core/library/test_library.h"

namespace zel::core::library {
namespace {

class WriteTransactionTest : public fixtures::LibraryTest {
 protected:
  DatabaseConnection& connection() { return db().connection(); }

  // A waveform of a track that does not exist, with the foreign key checked only at COMMIT:
  // the one kind of COMMIT failure that SQLite leaves open and that a test can cause.
  void writeOrphanWaveform() {
    ASSERT_TRUE(connection().exec("PRAGMA defer_foreign_keys = ON"));
    ASSERT_TRUE(db().storeAnalysis(999, 120.0, {1, 2, 3}));
  }

  std::string waveformRows() { return scalarText("SELECT count(*) FROM waveforms"); }
};

TEST_F(WriteTransactionTest, AFailedCommitIsRolledBack) {
  ASSERT_TRUE(beginWrite(connection()));
  writeOrphanWaveform();
  const auto committed = commitWrite(connection());
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.error(), "database command failed: FOREIGN KEY constraint failed");
  EXPECT_FALSE(connection().inTransaction());
  EXPECT_EQ(waveformRows(), "0");

  // The next change commits on its own instead of joining a transaction left open.
  const auto id = add("a.mp3", fixtures::tags("A", "B"));
  ASSERT_TRUE(db().storeAnalysis(id, 120.0, {1}));
  auto other = Database::open(databasePath());
  ASSERT_TRUE(other) << other.error();
  EXPECT_EQ(other->waveform(id).value(), std::vector<std::uint8_t>{1});
}

TEST_F(WriteTransactionTest, ATransactionLeftOpenIsRolledBackAndReported) {
  EXPECT_TRUE(rollBackLeftTransaction(connection())) << "nothing open is no failure";

  ASSERT_TRUE(beginWrite(connection()));
  const auto id = add("a.mp3", fixtures::tags("A", "B"));
  const auto closed = rollBackLeftTransaction(connection());
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error(), "database command failed: a change was left unfinished and was rolled back");
  EXPECT_FALSE(connection().inTransaction());
  EXPECT_FALSE(db().trackPath(id).value());
}

TEST_F(WriteTransactionTest, BeginWriteHoldsTheWriteLockAtOnce) {
  // Another connection's write waits (here: fails at once, without a busy timeout) from BEGIN
  // on, not only from this transaction's first write.
  auto other = Database::open(databasePath());
  ASSERT_TRUE(other) << other.error();
  ASSERT_TRUE(beginWrite(connection()));
  ASSERT_TRUE(other->connection().exec("PRAGMA busy_timeout = 0"));
  const auto blocked = other->addFolder("/music");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error(), "database query failed: database is locked");
  ASSERT_TRUE(commitWrite(connection()));
  EXPECT_TRUE(other->addFolder("/music"));
}

}  // namespace
}  // namespace zel::core::library
