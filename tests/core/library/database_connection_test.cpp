/*
 * Drives the thin layer over SQLite against real files: opening, executing, preparing, binding,
 * stepping, reading columns and collecting rows. The fixture gives each of its tests a new
 * database file holding one table, items, and the tests reach it through prepare and insert, which
 * report SQLite's own text when something fails. Error messages are compared whole, so a change of
 * wording in the connection or statement code has to be made here too. The tests of opening do
 * without the fixture because they choose their own paths.
 */
#include "core/library/database_connection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/library/row_collectors.h"
#include "tests/core/library/test_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::library {
namespace {

using fixtures::writeBytes;

class ConnectionTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test starts on a connection
  // that was not opened.
  void SetUp() override {
    auto opened = DatabaseConnection::open(dir_.file("test.db"));
    ASSERT_TRUE(opened) << opened.error();
    connection_ = std::move(*opened);
    ASSERT_TRUE(connection_.exec("CREATE TABLE items (n INTEGER NOT NULL, name TEXT, data BLOB NOT NULL);"));
  }

  // Meant for SQL that compiles. Tests of refused SQL call connection_.prepare directly and look
  // at the error.
  Statement prepare(std::string_view sql) {
    auto statement = connection_.prepare(sql);
    EXPECT_TRUE(statement) << statement.error();
    return std::move(*statement);
  }

  // A refused bind in the chain shows up as the error of run, so one check at the end covers all
  // three parameters.
  void insert(std::int64_t n, std::string_view name, const std::vector<std::uint8_t>& data) {
    auto statement = prepare("INSERT INTO items (n, name, data) VALUES (?, ?, ?)");
    const auto ran = statement.bindInt64(1, n).bindText(2, name).bindBlob(3, data).run();
    ASSERT_TRUE(ran) << ran.error();
  }

  // Declared before the connection and so destroyed after it: the database is closed before its
  // directory goes.
  zel::test::TempDir dir_;
  DatabaseConnection connection_;
};

// One statement passes through four collectors in turn, so each must leave it ready to run again,
// even when there was no row.
TEST_F(ConnectionTest, EveryCollectorGivesAnEmptyVectorForNoRows) {
  auto statement = prepare("SELECT n FROM items");
  EXPECT_EQ(collectIds(statement).value(), std::vector<std::int64_t>{});
  EXPECT_EQ(collectFlags(statement).value(), std::vector<bool>{});
  EXPECT_TRUE(collectPaths(statement).value().empty());
  EXPECT_TRUE(collectBlobs(statement).value().empty());
  auto rows = prepare("SELECT n, name, n FROM items");
  EXPECT_TRUE(collectTrackFiles(rows).value().empty());
  EXPECT_TRUE(collectPlaylistInfos(rows).value().empty());
}

TEST_F(ConnectionTest, TextWithZeroBytesRoundTripsAtItsFullLength) {
  // The length is given because a string built from the bare literal would end at the first zero
  // byte, as "a".
  const std::string text("a\0b\0\0c", 6);
  insert(1, text, {1});
  // SQLite's length() of a text stops at the first zero byte and would give 1 here; the cast to a
  // blob makes it count all 6 bytes.
  auto statement = prepare("SELECT name, length(CAST(name AS BLOB)) FROM items");
  ASSERT_TRUE(statement.step().value());
  EXPECT_EQ(statement.columnText(0), text);
  EXPECT_EQ(statement.columnInt64(1), 6);
}

// An empty vector may have a null data pointer, and SQLite binds a null pointer as NULL. The bind
// has to avoid that for the row to be accepted.
TEST_F(ConnectionTest, AnEmptyByteVectorIsAZeroLengthBlobNeverNull) {
  insert(1, "x", {});  // the column is NOT NULL: a NULL would fail this insert
  auto statement = prepare("SELECT typeof(data), length(data), data FROM items");
  ASSERT_TRUE(statement.step().value());
  EXPECT_EQ(statement.columnText(0), "blob");
  EXPECT_EQ(statement.columnInt64(1), 0);
  EXPECT_TRUE(statement.columnBlob(2).empty());
  EXPECT_FALSE(statement.columnIsNull(2));
}

// An empty text and a zero are values: they read like NULL columns, but columnIsNull is false for
// them.
TEST_F(ConnectionTest, NullColumnsReadAsEmptyAndAreToldApartByColumnIsNull) {
  auto statement = prepare("SELECT NULL, NULL, '', 0");
  ASSERT_TRUE(statement.step().value());
  EXPECT_EQ(statement.columnText(0), "");
  EXPECT_TRUE(statement.columnBlob(1).empty());
  EXPECT_TRUE(statement.columnIsNull(0));
  EXPECT_FALSE(statement.columnIsNull(2));
  EXPECT_FALSE(statement.columnIsNull(3));
}

TEST_F(ConnectionTest, BlobsAndDoublesComeBackAsStored) {
  insert(3, "x", {0, 255, 7});
  auto blobs = prepare("SELECT data FROM items");
  EXPECT_EQ(collectBlobs(blobs).value(), (std::vector<std::vector<std::uint8_t>>{{0, 255, 7}}));
  auto real = prepare("SELECT ?");
  // 1.25 has an exact binary form, so the comparison below can be exact.
  ASSERT_TRUE(real.bindDouble(1, 1.25).step().value());
  EXPECT_EQ(real.columnDouble(0), 1.25);
}

// Row 3 raises an integer overflow in the middle of the collection.
constexpr const char* failingAtThree =
    "SELECT CASE WHEN n = 3 THEN abs(-9223372036854775807 - 1) ELSE n END FROM items WHERE n <= ? ORDER BY n";

// With the limit 5, rows 1 and 2 are read before row 3 fails, and the result must hold the error
// alone, not those two ids. With the limit 2 the failing row is never reached.
TEST_F(ConnectionTest, AFailingStepInACollectorGivesOnlyTheMessageAndLeavesTheStatementUsable) {
  for (std::int64_t n = 1; n <= 5; ++n) insert(n, "x", {});
  auto statement = prepare(failingAtThree);
  const auto failed = collectIds(statement.bindInt64(1, 5));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "database query failed: integer overflow");
  // Reset by the collector: the same statement runs again at once.
  EXPECT_EQ(collectIds(statement.bindInt64(1, 2)).value(), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(ConnectionTest, AFailedRunLeavesTheStatementUsable) {
  ASSERT_TRUE(connection_.exec("CREATE TABLE names (name TEXT PRIMARY KEY);"));
  auto statement = prepare("INSERT INTO names (name) VALUES (?)");
  ASSERT_TRUE(statement.bindText(1, "a").run());
  // The constraint fails while the statement is running, and SQLite refuses binds until it is
  // reset. The insert of "b" below works only if run resets after a failure too.
  const auto duplicate = statement.bindText(1, "a").run();
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error(), "database query failed: UNIQUE constraint failed: names.name");
  EXPECT_TRUE(statement.bindText(1, "b").run());
  auto count = prepare("SELECT count(*) FROM names");
  EXPECT_EQ(collectIds(count).value(), std::vector<std::int64_t>{2});
}

// A reset keeps the bound values in SQLite, so parameter 1 is still 7 after it. A step that
// ignored the refused bind would return that 7 as if nothing had happened.
TEST_F(ConnectionTest, ARefusedBindFailsTheNextStepInsteadOfRunningWithTheOldValue) {
  auto statement = prepare("SELECT ?");
  ASSERT_TRUE(statement.bindInt64(1, 7).step().value());
  statement.reset();
  const auto failed = statement.bindInt64(2, 8).step();  // there is no parameter 2
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "database query failed: column index out of range");
  statement.reset();
  ASSERT_TRUE(statement.bindInt64(1, 9).step().value());
  EXPECT_EQ(statement.columnInt64(0), 9);
}

TEST_F(ConnectionTest, FailuresOfExecAndPrepareCarrySqliteText) {
  const auto exec = connection_.exec("BOGUS;");
  ASSERT_FALSE(exec);
  EXPECT_EQ(exec.error(), "database command failed: near \"BOGUS\": syntax error");
  const auto prepared = connection_.prepare("SELECT * FROM absent");
  ASSERT_FALSE(prepared);
  EXPECT_EQ(prepared.error(), "cannot prepare database query: no such table: absent");
  // For text without a statement SQLite reports success and hands back no statement, so this
  // message has to come from prepare itself.
  const auto empty = connection_.prepare("  -- a comment only");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "cannot prepare database query: no statement in the text");
}

TEST_F(ConnectionTest, PrepareCompilesOnlyTheFirstStatement) {
  auto statement = prepare("SELECT 1; DROP TABLE items;");
  EXPECT_EQ(collectIds(statement).value(), std::vector<std::int64_t>{1});
  // Had the DROP run as well, this prepare would fail with "no such table".
  auto still = prepare("SELECT count(*) FROM items");
  EXPECT_TRUE(collectIds(still));
}

// SQLite leaves foreign keys off on a new connection unless it was built otherwise, and the
// setting is not stored in the file, so open has to see to it each time.
TEST_F(ConnectionTest, ForeignKeysAreEnforced) {
  auto statement = prepare("PRAGMA foreign_keys");
  EXPECT_EQ(collectIds(statement).value(), std::vector<std::int64_t>{1});
}

TEST(ConnectionOpen, PathsThatAreNoDatabaseGiveTheOpenMessage) {
  zel::test::TempDir dir;
  std::filesystem::create_directory(dir.file("folder.db"));
  // SQLite can open a file without reading it, so open must read something before it can report
  // that this is not a database.
  writeBytes(dir.file("notes.db"), std::string(600, 'x'));
  const struct {
    std::filesystem::path path;
    std::string reason;
  } cases[] = {
      {dir.file("missing") / "library.db", "unable to open database file"},
      {dir.file("folder.db"), "unable to open database file"},
      {dir.file("notes.db"), "file is not a database"},
  };
  for (const auto& c : cases) {
    const auto opened = DatabaseConnection::open(c.path);
    ASSERT_FALSE(opened) << c.path;
    EXPECT_EQ(opened.error(), "cannot open library database " + c.path.string() + ": " + c.reason);
  }
  // A failed open leaves no trace: no directory made on the way, no byte of the other file
  // changed.
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
  EXPECT_EQ(fixtures::readBytes(dir.file("notes.db")), std::string(600, 'x'));
}

// The byte e9 followed by a dot is not valid UTF-8, so the path must reach SQLite as the bytes it
// has on disk, without a conversion that could refuse it.
TEST(ConnectionOpen, AMissingFileIsCreatedAlsoUnderANameThatIsNotUtf8) {
  zel::test::TempDir dir;
  for (const char* name : {"new.db", "caf\xe9.db"}) {
    const auto opened = DatabaseConnection::open(dir.file(name));
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
  }
}

TEST(ConnectionOpen, WriteAheadLoggingIsSwitchedOnOnlyWhenAsked) {
  zel::test::TempDir dir;
  auto connection = DatabaseConnection::open(dir.file("a.db")).value();
  // The statement ends with the lambda. One still in the middle of its read would keep SQLite from
  // changing the journal mode.
  const auto mode = [&] {
    auto statement = connection.prepare("PRAGMA journal_mode").value();
    EXPECT_TRUE(statement.step().value());
    return statement.columnText(0);
  };
  EXPECT_EQ(mode(), "delete");
  ASSERT_TRUE(connection.useWriteAheadLog());
  EXPECT_EQ(mode(), "wal");
}

}  // namespace
}  // namespace zel::core::library
