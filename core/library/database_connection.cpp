#include "core/library/database_connection.h"

#include <sqlite3.h>

#include "core/library/path_text.h"

namespace zel::core::library {
namespace {

constexpr int busyTimeoutMilliseconds = 5000;

}  // namespace

void DatabaseConnection::CloseConnection::operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }

std::string sqliteError(sqlite3* connection, std::string_view what) {
  std::string message(what);
  message += ": ";
  message += connection != nullptr ? sqlite3_errmsg(connection) : "out of memory";
  return message;
}

std::expected<DatabaseConnection, std::string> DatabaseConnection::open(const std::filesystem::path& path) {
  const std::string opening = "cannot open library database " + displayPath(path);
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // SQLite hands the name to the system unchanged, so the path's own bytes open the file even
  // where they are not UTF-8 (a data folder under a Latin-1 home folder).
  const int opened = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  DatabaseConnection connection(raw);
  if (opened != SQLITE_OK) return std::unexpected(sqliteError(raw, opening));

  sqlite3_busy_timeout(raw, busyTimeoutMilliseconds);
  // SQLite reads the file lazily; reading the header now tells a file of another kind (or one
  // that cannot be read) at the open, with the open's message, before anything is written.
  if (sqlite3_exec(raw, "PRAGMA user_version", nullptr, nullptr, nullptr) != SQLITE_OK)
    return std::unexpected(sqliteError(raw, opening));

  // Per connection, not stored in the file; the schema's ON DELETE CASCADE rules need it.
  const auto keys = connection.exec("PRAGMA foreign_keys = ON;");
  if (!keys) return std::unexpected(keys.error());
  return connection;
}

std::expected<void, std::string> DatabaseConnection::exec(const std::string& sql) {
  if (sqlite3_exec(handle_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return std::unexpected(sqliteError(handle_.get(), "database command failed"));
  return {};
}

std::expected<Statement, std::string> DatabaseConnection::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(handle_.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(statement);
    return std::unexpected(sqliteError(handle_.get(), "cannot prepare database query"));
  }
  // Text of blanks or comments compiles to nothing.
  if (statement == nullptr) return std::unexpected(std::string("cannot prepare database query: no statement in the text"));
  return Statement(handle_.get(), statement);
}

bool DatabaseConnection::inTransaction() const { return sqlite3_get_autocommit(handle_.get()) == 0; }

std::expected<void, std::string> DatabaseConnection::useWriteAheadLog() {
  return exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
}

std::expected<void, std::string> DatabaseConnection::addFunction(const char* name, int arguments,
                                                                 SqlFunction function, void* data) {
  if (sqlite3_create_function_v2(handle_.get(), name, arguments, SQLITE_UTF8 | SQLITE_DIRECTONLY, data, function,
                                 nullptr, nullptr, nullptr) != SQLITE_OK)
    return std::unexpected(sqliteError(handle_.get(), "cannot add database function"));
  return {};
}

std::expected<void, std::string> DatabaseConnection::addAggregate(const char* name, int arguments,
                                                                  SqlFunction step, SqlFinal final) {
  if (sqlite3_create_function_v2(handle_.get(), name, arguments, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr,
                                 step, final, nullptr) != SQLITE_OK)
    return std::unexpected(sqliteError(handle_.get(), "cannot add database function"));
  return {};
}

}  // namespace zel::core::library
