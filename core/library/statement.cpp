/*
 * Wraps one prepared SQLite statement: bind the parameters, step or run it, read the columns of
 * the current row, then reset. The bind methods return the statement for chaining, so they cannot
 * report a failure themselves; it is stored and comes out of the next step. Column reads copy text
 * and blobs, so the results stay valid after the statement moves on.
 */
#include "core/library/statement.h"

#include <sqlite3.h>

#include "core/library/database_connection.h"

namespace zel::core::library {

void Statement::FinalizeStatement::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Statement::Statement(sqlite3* connection, sqlite3_stmt* statement)
    : connection_(connection), statement_(statement) {}

// Keeps the first failure of a chain, since later ones would hide the cause.
void Statement::noteBind(int result) {
  if (result == SQLITE_OK || !bindFailure_.empty()) return;
  bindFailure_ = std::string("database query failed: ") + sqlite3_errstr(result);
}

Statement& Statement::bindInt64(int index, std::int64_t value) {
  noteBind(sqlite3_bind_int64(statement_.get(), index, value));
  return *this;
}

Statement& Statement::bindDouble(int index, double value) {
  noteBind(sqlite3_bind_double(statement_.get(), index, value));
  return *this;
}

Statement& Statement::bindText(int index, std::string_view utf8) {
  // A null pointer would bind NULL; an empty text must stay an empty text.
  const char* bytes = utf8.data() != nullptr ? utf8.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's text may be gone before
  // the step.
  noteBind(sqlite3_bind_text64(statement_.get(), index, bytes, utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bindBlob(int index, const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) {
    // An empty vector may have a null data pointer, which would bind NULL; a zeroblob of length 0
    // stays a blob.
    noteBind(sqlite3_bind_zeroblob(statement_.get(), index, 0));
    return *this;
  }
  noteBind(sqlite3_bind_blob64(statement_.get(), index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bindNull(int index) {
  noteBind(sqlite3_bind_null(statement_.get(), index));
  return *this;
}

Statement& Statement::bindPointer(int index, void* pointer, const char* type) {
  // With no destructor given, SQLite does not free the object; the caller keeps it alive while it
  // is bound.
  noteBind(sqlite3_bind_pointer(statement_.get(), index, pointer, type, nullptr));
  return *this;
}

std::expected<bool, std::string> Statement::step() {
  // Running anyway would use NULL or an earlier value for the failed parameter. The message stays
  // until reset().
  if (!bindFailure_.empty()) return std::unexpected(bindFailure_);
  const int result = sqlite3_step(statement_.get());
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  return std::unexpected(sqliteError(connection_, "database query failed"));
}

std::expected<void, std::string> Statement::run() {
  for (;;) {
    const auto stepped = step();
    if (!stepped) {
      reset();
      return std::unexpected(stepped.error());
    }
    // Rows are passed over unread, as only completion matters here.
    if (!*stepped) break;
  }
  reset();
  return {};
}

void Statement::reset() {
  // The result only repeats the error of the last step. Bound values survive a reset, so a
  // parameter keeps its value until it is bound again.
  sqlite3_reset(statement_.get());
  bindFailure_.clear();
}

std::int64_t Statement::columnInt64(int column) const { return sqlite3_column_int64(statement_.get(), column); }

double Statement::columnDouble(int column) const { return sqlite3_column_double(statement_.get(), column); }

std::string Statement::columnText(int column) const {
  // The blob pointer gives the stored bytes without a conversion and without relying on a
  // terminating zero, so text holding zero bytes comes back whole.
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_.get(), column));
  const int length = sqlite3_column_bytes(statement_.get(), column);
  if (bytes == nullptr || length <= 0) return {};
  return std::string(bytes, static_cast<std::size_t>(length));
}

std::vector<std::uint8_t> Statement::columnBlob(int column) const {
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), column));
  const int length = sqlite3_column_bytes(statement_.get(), column);
  // SQLite gives a null pointer for an empty blob as well as for NULL, so both come back empty;
  // columnIsNull tells them apart.
  if (bytes == nullptr || length <= 0) return {};
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

bool Statement::columnIsNull(int column) const {
  return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

}  // namespace zel::core::library
