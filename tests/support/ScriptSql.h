#pragma once
// The suite's SQL scripts (sql/*.sql, written for an isql session) run through the program's own
// database layer: how the tests build their databases where no isql and no embedded engine exist
// (the Windows test programs, which reach the test server as a workstation does).

#include "db/FbConexao.h"

#include <QString>
#include <QStringList>

namespace tcero::teste {

/// The statements of an isql script in order, each without its terminator: "SET TERM" changes
/// the terminator, comments and blank text are dropped, quoted text keeps what it holds.
QStringList ComandosDoScript(const QString& script);

/// Runs an isql script on `banco` as an isql session with its defaults would: definitions are
/// committed one by one (AUTODDL), the other statements in one transaction up to each COMMIT and
/// at the end; isql's own settings (SET NAMES, SET BAIL, SET SQL DIALECT, ...) and CONNECT are
/// skipped. Throws DatabaseError from the first statement that fails (what ran before it stays).
void ExecutarScript(FbConexao& banco, const QString& script);

/// The text of a file of sql/ (UTF-8). Throws std::runtime_error when it cannot be read.
QString LerScriptSql(const QString& nome);

} // namespace tcero::teste
