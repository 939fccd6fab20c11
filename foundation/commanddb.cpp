/*
 * Keeps the instruction tables in an in-memory SQLite database that every function here reaches by
 * its connection name. OpenCommandDatabase drops a former connection, opens a new one and hands
 * the script to RunSqlScript, which needs the connection open. LoadCommandDataBase comes after
 * that, since it only rewrites two text columns of rows the script has made. Both writers put
 * their statements in one transaction and roll it back at the first that fails.
 */
#include "commanddb.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <vector>

#include "atomicfile.h"
#include "commandhelp.h"
#include "language.h"

namespace {

QString Tr(const char* text) { return QString::fromStdString(Translate(text)); }

}  // namespace

bool RunSqlScript(const QString& script, QString* error) {
  // The false keeps database() from opening a closed connection by itself, so the check below sees
  // its real state.
  QSqlDatabase db = QSqlDatabase::database(CommandDbConnection, false);
  if (!db.isOpen()) {
    if (error) *error = "database QZDB is not open";
    return false;
  }
  // Split into statements: a ';' outside single quotes ends one.
  std::vector<QString> statements;
  // Text and quote state carry over from line to line, so a statement or a quoted text may span
  // several. A doubled quote flips the state twice and leaves it right: in 'it''s; ok' the
  // semicolon stays in the text.
  QString current;
  bool inQuote = false;
  const QStringList lines = script.split('\n');
  for (QString line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    // Inside an open quote a line beginning with -- is data and is kept.
    if (!inQuote && line.trimmed().startsWith("--")) continue;
    for (QChar ch : line) {
      if (ch == '\'') inQuote = !inQuote;
      if (ch == ';' && !inQuote) {
        if (!current.trimmed().isEmpty()) statements.push_back(current);
        current.clear();
      } else {
        current += ch;
      }
    }
    // The split took the line break away; without it the last word of one line would run into the
    // first of the next.
    current += '\n';
  }
  // The last statement may lack its semicolon.
  if (!current.trimmed().isEmpty()) statements.push_back(current);

  db.transaction();
  QSqlQuery q(db);
  for (const QString& s : statements) {
    if (!q.exec(s)) {
      if (error) *error = q.lastError().text() + ": " + s.trimmed().left(80);
      db.rollback();
      return false;
    }
  }
  db.commit();
  return true;
}

bool OpenCommandDatabase(const std::string& scriptPath, QString* error) {
  CloseCommandDatabase();
  std::string script;
  std::string readError;
  if (!ReadWholeFile(scriptPath, script, &readError)) {
    if (error) *error = QString::fromStdString(readError);
    return false;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", CommandDbConnection);
  db.setDatabaseName(":memory:");
  if (!db.open()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  return RunSqlScript(QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size())), error);
}

void CloseCommandDatabase() {
  if (!QSqlDatabase::contains(CommandDbConnection)) return;
  {
    // This handle must be gone before removeDatabase is called, as Qt counts a connection with a
    // live handle as still in use; hence the inner block.
    QSqlDatabase db = QSqlDatabase::database(CommandDbConnection, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(CommandDbConnection);
}

TCommandDbResult LoadCommandDataBase(const TLanguage& language, const std::string& fileName) {
  TCommandDbResult result;
  const std::string path = language.LanguageDir().empty() ? fileName : language.LanguageDir() + "/" + fileName;
  std::string content;
  const TLanguageFileRead read = fileName.empty() ? TLanguageFileRead::Missing : ReadLanguageFile(path, content);
  if (read != TLanguageFileRead::Ok) {
    result.ok = false;
    result.caption = Tr("Error");
    result.text = Tr("File") + " " + QString::fromStdString(path) + " " +
                  (read == TLanguageFileRead::TooLarge ? Tr(LanguageFileTooLargeText) : Tr("was lost!!"));
    return result;
  }
  const TCommandHelpTexts texts = ParseCommandHelpText(content);

  QSqlDatabase db = QSqlDatabase::database(CommandDbConnection, false);
  QSqlQuery records(db);
  if (!db.isOpen() || !records.exec(QString("SELECT RecNo FROM %1 ORDER BY RecNo").arg(CommandTableName))) {
    result.ok = false;
    result.caption = Tr("Databas Name error");
    result.text = Tr("Inputing error");
    return result;
  }
  // Texts are matched to records by position in RecNo order, not by number: with records 1, 2 and
  // 5 the third text goes to record 5.
  std::vector<qlonglong> recNos;
  while (records.next()) recNos.push_back(records.value(0).toLongLong());
  records.finish();

  db.transaction();
  QSqlQuery setDevice(db), setComment(db);
  setDevice.prepare(QString("UPDATE %1 SET Device = ? WHERE RecNo = ?").arg(CommandTableName));
  setComment.prepare(QString("UPDATE %1 SET Comment = ? WHERE RecNo = ?").arg(CommandTableName));
  bool ok = true;
  // Stops at the shorter of the two lists. Once an update fails, `ok` also turns the second call
  // into a no-op.
  auto store = [&](QSqlQuery& q, const std::vector<std::string>& column) {
    for (size_t i = 0; ok && i < column.size() && i < recNos.size(); ++i) {
      q.bindValue(0, QString::fromStdString(column[i]));
      q.bindValue(1, recNos[i]);
      ok = q.exec();
    }
  };
  store(setDevice, texts.devices);
  store(setComment, texts.comments);
  if (!ok) {
    db.rollback();
    result.ok = false;
    result.caption = Tr("Databas Name error");
    result.text = Tr("Inputing error");
    return result;
  }
  db.commit();
  return result;
}
