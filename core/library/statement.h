#pragma once

// One prepared SQLite statement, owned. Binds chain (statement.bindInt64(1, id).bindText(2, name))
// and every use binds all of the statement's parameters again: bindings are never cleared.
// A Statement must not outlive the connection it was prepared on.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zel::core::library {

class Statement {
 public:
  // Takes ownership of `statement`; `connection` is only used for its error text.
  Statement(sqlite3* connection, sqlite3_stmt* statement);

  // Parameter indexes start at 1. A bind that SQLite refuses leaves the parameter as it was, so
  // the refusal is kept and the next step fails with it instead of running with a stale value.
  Statement& bindInt64(int index, std::int64_t value);
  Statement& bindDouble(int index, double value);
  Statement& bindText(int index, std::string_view utf8);  // copied by SQLite; may hold zero bytes
  Statement& bindBlob(int index, const std::vector<std::uint8_t>& bytes);  // empty: zero-length blob, never NULL
  Statement& bindNull(int index);
  // A pointer that only the SQL functions asking for `type` can see (SQLite's pointer passing);
  // it must outlive the statement's run.
  Statement& bindPointer(int index, void* pointer, const char* type);

  // One step: true when a row is ready, false when the statement is done, else
  // "database query failed: " and SQLite's text. Never resets.
  std::expected<bool, std::string> step();
  // Steps to the end, skipping rows, then resets (also after a failure).
  std::expected<void, std::string> run();
  // Ready to run again; the bindings stay.
  void reset();

  // Column indexes start at 0.
  std::int64_t columnInt64(int column) const;
  double columnDouble(int column) const;
  std::string columnText(int column) const;  // the stored bytes at their length; NULL gives ""
  std::vector<std::uint8_t> columnBlob(int column) const;  // NULL or zero length gives no bytes
  bool columnIsNull(int column) const;

 private:
  struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const;
  };

  void noteBind(int result);

  sqlite3* connection_;  // not owned
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement_;
  std::string bindFailure_;  // the first refused bind since the last reset; empty when none
};

}  // namespace zel::core::library
