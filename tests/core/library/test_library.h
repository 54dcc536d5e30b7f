#pragma once

// A library database in a temporary folder, and short ways to put tracks into it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/library/database.h"
#include "tests/support/temp_dir.h"

namespace zel::core::library::fixtures {

inline TrackTags tags(std::string artist, std::string title, std::string album = "", std::string genre = "",
                      std::int32_t year = 0, double duration = 0) {
  return TrackTags{std::move(artist), std::move(title), std::move(album), std::move(genre), year, duration};
}

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::open(databasePath());
    ASSERT_TRUE(opened) << opened.error();
    db_.emplace(std::move(*opened));
  }

  std::filesystem::path databasePath() const { return dir_.file("library.db"); }
  Database& db() { return *db_; }

  // Stores a track under /music/<name> and returns its id.
  std::int64_t add(const std::string& name, const TrackTags& trackTags, FileInfo file = {1, 1}) {
    const std::filesystem::path path = "/music/" + name;
    const auto stored = db().upsertTrack(path, file, trackTags, Analysis::drop);
    EXPECT_TRUE(stored) << stored.error();
    return db().trackIdByPath(path).value().value_or(0);
  }

  // Runs SQL that yields one value; for looking at what the operations wrote.
  std::string scalarText(const std::string& sql) {
    auto statement = db().connection().prepare(sql);
    EXPECT_TRUE(statement) << statement.error();
    if (!statement) return {};
    const auto row = statement->step();
    EXPECT_TRUE(row && *row) << sql;
    return statement->columnText(0);
  }

  zel::test::TempDir dir_;
  std::optional<Database> db_;
};

}  // namespace zel::core::library::fixtures
