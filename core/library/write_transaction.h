#pragma once

// Transactions of the library's writer connection.
//
// Every writing transaction begins with BEGIN IMMEDIATE. A deferred BEGIN whose first statement
// reads holds only a read snapshot; when the other connection commits meanwhile (the user
// interface adding a folder), the first write fails at once with SQLITE_BUSY_SNAPSHOT, which no
// busy timeout waits out, and so does every later write of the same transaction.
//
// A COMMIT that fails may leave its transaction open (a deferred constraint, a busy database),
// and every later change would then "succeed" into a transaction that never commits: a failed
// COMMIT is rolled back, and the worker checks after every job and every scan that nothing was
// left open.

#include <expected>
#include <string>

#include "core/library/database_connection.h"

namespace zel::core::library {

// "BEGIN IMMEDIATE": takes the write lock now, waiting out the busy timeout for the other
// connection.
std::expected<void, std::string> beginWrite(DatabaseConnection& connection);

// "COMMIT"; on failure the transaction, when still open, is rolled back. The message is the
// COMMIT's, with "; " and the ROLLBACK's when that fails too.
std::expected<void, std::string> commitWrite(DatabaseConnection& connection);

// Rolls back a transaction that work left open. Success when none was open; else
// "database command failed: a change was left unfinished and was rolled back" (with "; " and the
// ROLLBACK's message when that fails too).
std::expected<void, std::string> rollBackLeftTransaction(DatabaseConnection& connection);

}  // namespace zel::core::library
