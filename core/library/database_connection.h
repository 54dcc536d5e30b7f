#pragma once

// The one owner of an SQLite connection. Opened without SQLite's per-connection mutex: a
// connection and its statements belong to one thread at a time.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/library/statement.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace zel::core::library {

class DatabaseConnection {
 public:
  // Opens or creates the database file (its folder must exist) and makes sure it is a database
  // that can be read: a folder, a missing parent or a file of another kind all give
  // "cannot open library database <path>: " and SQLite's text. Sets the busy timeout and turns
  // foreign keys on. The journal mode is left as the file has it until useWriteAheadLog, which
  // changes the file and so waits until its schema version has been checked.
  static std::expected<DatabaseConnection, std::string> open(const std::filesystem::path& path);

  DatabaseConnection() = default;  // empty: closes nothing
  DatabaseConnection(DatabaseConnection&&) noexcept = default;
  DatabaseConnection& operator=(DatabaseConnection&&) noexcept = default;

  // Runs SQL text that may hold several statements and yields no rows to the caller.
  std::expected<void, std::string> exec(const std::string& sql);
  // Compiles the first statement of the text; the rest is ignored.
  std::expected<Statement, std::string> prepare(std::string_view sql);
  // Makes an SQL function of `arguments` arguments callable by this connection's own statements;
  // nothing stored in the file (a trigger or a view) may call it. `data` is what the function
  // finds as its user data; it must outlive the connection.
  using SqlFunction = void (*)(sqlite3_context* context, int count, sqlite3_value** arguments);
  std::expected<void, std::string> addFunction(const char* name, int arguments, SqlFunction function,
                                               void* data = nullptr);
  // The same for an aggregate: `step` is called for every row, `final` once at the end.
  using SqlFinal = void (*)(sqlite3_context* context);
  std::expected<void, std::string> addAggregate(const char* name, int arguments, SqlFunction step, SqlFinal final);
  // Write-ahead logging with normal synchronisation: the reader reads while the writer writes.
  std::expected<void, std::string> useWriteAheadLog();
  // True while a transaction is open (the connection is not in autocommit mode).
  bool inTransaction() const;

 private:
  struct CloseConnection {
    void operator()(sqlite3* connection) const;
  };

  explicit DatabaseConnection(sqlite3* connection) : handle_(connection) {}

  std::unique_ptr<sqlite3, CloseConnection> handle_;
};

// `what` + ": " + the connection's error text (SQLite's English text of its last failure).
std::string sqliteError(sqlite3* connection, std::string_view what);

}  // namespace zel::core::library
