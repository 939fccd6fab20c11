/*
 * Loads the parameter table and the explanation texts, and builds the table's SQLite file from a
 * script. Reading and building make opposite demands on the shared CommandDbConnection: a read
 * needs it open already and borrows it through ATTACH, while a build refuses to start if it
 * exists, then creates and removes it itself. Failures come back as text in the result or the
 * error argument.
 */
#include "parameterdb.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "atomicfile.h"
#include "commanddb.h"
#include "language.h"

namespace {

constexpr const char* AttachedSchema = "qzparam";

std::string LostFile(const std::string& path) { return Translate("File") + " " + path + " " + Translate("was lost!!"); }

std::string Text(const QVariant& v) { return v.isNull() ? std::string() : v.toString().toStdString(); }

}  // namespace

TParameterTableRead ReadParameterTable(const std::string& path, int tableAxes) {
  TParameterTableRead result;
  // The false keeps Qt from opening the connection here, so one that is closed or was never added
  // ends in the error below.
  QSqlDatabase db = QSqlDatabase::database(CommandDbConnection, false);
  if (!db.isOpen()) {
    result.error = std::string(CommandDbConnection) + ": " + Translate("The database is not open");
    return result;
  }
  // Checked before attaching because SQLite can create a missing file on ATTACH, which would hide
  // the loss behind a missing table error.
  if (!QFileInfo(QString::fromStdString(path)).isFile()) {
    result.error = LostFile(path);
    return result;
  }
  QSqlQuery attach(db);
  attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(AttachedSchema));
  attach.addBindValue(QString::fromStdString(path));
  if (!attach.exec()) {
    result.error = path + ": " + attach.lastError().text().toStdString();
    return result;
  }

  static const char* const letters[] = {"X", "Y", "Z"};
  QString columns = QStringLiteral("\"Item\", \"Comm Setting\", \"X-Bit32\", \"MaxValue\", \"MinValue\"");
  // Five fixed columns come first, then three for each axis, so the read loop below must keep this
  // order and the same limit of 3. Axis 1 is read from columns 8, 9 and 10.
  for (int t = 0; t < tableAxes && t < 3; ++t)
    columns += QStringLiteral(", \"%1-Axis Settings\", \"%1-Unit\", \"%1-Dnumber\"").arg(QLatin1String(letters[t]));
  {
    // The inner block ends this query before the DETACH, which SQLite refuses while a statement is
    // still reading the attached file.
    QSqlQuery select(db);
    if (!select.exec(QStringLiteral("SELECT %1 FROM %2.\"%3\" ORDER BY \"Seq\"")
                         .arg(columns, QLatin1String(AttachedSchema), QLatin1String(ParameterTableName)))) {
      result.error = path + ": " + select.lastError().text().toStdString();
    } else {
      while (select.next()) {
        TParameterRecord r;
        r.item = Text(select.value(0));
        r.commonSetting = Text(select.value(1));
        r.bit32 = select.value(2).toBool();
        r.maxValue = select.value(3).toLongLong();
        r.minValue = select.value(4).toLongLong();
        for (int t = 0; t < tableAxes && t < 3; ++t) {
          r.value[static_cast<size_t>(t)] = Text(select.value(5 + 3 * t));
          r.unit[static_cast<size_t>(t)] = Text(select.value(6 + 3 * t));
          r.reg[static_cast<size_t>(t)] = Text(select.value(7 + 3 * t));
        }
        result.records.push_back(r);
      }
    }
  }
  // Reached after a failed SELECT too, so that the schema name is free for the next read on this
  // connection.
  QSqlQuery(db).exec(QStringLiteral("DETACH DATABASE %1").arg(AttachedSchema));
  if (!result.error.empty()) result.records.clear();
  return result;
}

TExplanationRead ReadExplanationFile(const std::string& path) {
  TExplanationRead result;
  std::string content;
  if (!ReadWholeFile(path, content)) {
    result.error = LostFile(path);
    return result;
  }
  result.explanations = ParseExplanations(content);
  // Bad lines do not discard the rest: the parsed explanations are returned together with an error
  // listing the line numbers, such as "(3, 7)".
  if (!result.explanations.badLines.empty()) {
    std::string lines;
    for (int line : result.explanations.badLines) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    result.error = path + " (" + lines + "): " + Translate("Invalid row number");
  }
  return result;
}

bool BuildParameterDatabase(const std::string& sqlPath, const std::string& dbPath, std::string& error) {
  // The build runs the script on the "QZDB" connection of its own process.
  if (QSqlDatabase::contains(CommandDbConnection)) {
    error = "the QZDB connection is in use";
    return false;
  }
  std::string script;
  if (!ReadWholeFile(sqlPath, script, &error)) return false;
  const QString target = QString::fromStdString(dbPath);
  const QString temporary = target + QStringLiteral(".tmp");
  // A leftover from an interrupted build would otherwise give the script a database that already
  // has tables.
  QFile::remove(temporary);
  bool ok = true;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(CommandDbConnection));
    db.setDatabaseName(temporary);
    QString why;
    // The script runs only if the database opened. An empty reason therefore points to the open,
    // and its error is taken from the connection before it is closed.
    ok = db.open() && RunSqlScript(QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size())), &why);
    if (!ok) error = why.isEmpty() ? db.lastError().text().toStdString() : why.toStdString();
    db.close();
  }
  // Must come after the block above, since Qt expects no QSqlDatabase handle to be alive when its
  // connection is removed.
  QSqlDatabase::removeDatabase(QLatin1String(CommandDbConnection));
  if (ok) {
    // QFile::rename does not replace an existing file, so the old table is removed first, and only
    // once the script has succeeded.
    QFile::remove(target);
    ok = QFile::rename(temporary, target);
    if (!ok) error = "cannot rename " + temporary.toStdString();
  }
  if (!ok) QFile::remove(temporary);
  return ok;
}
