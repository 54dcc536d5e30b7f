/*
 * Keeps no transaction flag of its own but asks the connection, so the check after beginWrite, the
 * changes and commitWrite sees the real state.
 */
#include "core/library/write_transaction.h"

namespace zel::core::library {

std::expected<void, std::string> beginWrite(DatabaseConnection& connection) {
  return connection.exec("BEGIN IMMEDIATE");
}

std::expected<void, std::string> commitWrite(DatabaseConnection& connection) {
  auto committed = connection.exec("COMMIT");
  // SQLite may have ended the transaction itself when COMMIT failed; a ROLLBACK would then only
  // add a second error.
  if (committed || !connection.inTransaction()) return committed;
  const auto rolledBack = connection.exec("ROLLBACK");
  if (rolledBack) return committed;
  return std::unexpected(committed.error() + "; " + rolledBack.error());
}

std::expected<void, std::string> rollBackLeftTransaction(DatabaseConnection& connection) {
  if (!connection.inTransaction()) return {};
  const std::string message = "database command failed: a change was left unfinished and was rolled back";
  const auto rolledBack = connection.exec("ROLLBACK");
  // Even a clean rollback returns an error, because the unfinished change is lost.
  if (rolledBack) return std::unexpected(message);
  return std::unexpected(message + "; " + rolledBack.error());
}

}  // namespace zel::core::library
