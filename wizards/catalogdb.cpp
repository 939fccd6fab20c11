/*
 * Copies the wizards' tables from a named database connection into plain structs, one query per
 * table, sorted by RecNo so that the rows of one instruction stay together. The connection must
 * already be open, as neither loader opens it. Each loader empties its output first, so a refused
 * query leaves no rows of an earlier load behind.
 */
#include "catalogdb.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "commanddb.h"

namespace {

// A NULL cell comes out as an empty string.
std::string Text(const QSqlQuery& q, int column) { return q.value(column).toString().toStdString(); }

}  // namespace

bool LoadApiCatalog(TApiCatalog& catalog, std::string* error) {
  catalog = {};
  // The false keeps Qt from opening a closed connection by itself, so the isOpen test sees its
  // real state.
  QSqlDatabase db = QSqlDatabase::database(CommandDbConnection, false);
  if (!db.isOpen()) {
    if (error) *error = "database QZDB is not open";
    return false;
  }
  QString columns = "Cmd_Class, Cmd, Cmd_Num, Cmd_Type, OP_Num, OP, Bit32, Comment, Device";
  // The kinds follow nine fixed columns in KindColumnNames order, which is why kind k is read from
  // column 9 + k below.
  for (const char* kind : KindColumnNames) columns += QString(", ") + kind;
  QSqlQuery q(db);
  if (!q.exec(QString("SELECT %1 FROM %2 ORDER BY RecNo").arg(columns, CommandTableName))) {
    if (error) *error = q.lastError().text().toStdString();
    return false;
  }
  // Both tables are gathered here and moved out at the end, so a failure on the second one cannot
  // leave a catalogue with rows but no ranges.
  TApiCatalog read;
  while (q.next()) {
    TCmdRow row;
    row.cmdClass = Text(q, 0);
    row.cmd = Text(q, 1);
    row.cmdNum = q.value(2).toInt();
    row.cmdType = Text(q, 3);
    row.opNum = q.value(4).toInt();
    row.op = Text(q, 5);
    row.bit32 = q.value(6).toInt() != 0;
    row.comment = Text(q, 7);
    row.device = Text(q, 8);
    for (int k = 0; k < KindCount; ++k) row.kinds[static_cast<size_t>(k)] = Text(q, 9 + k);
    read.rows.push_back(std::move(row));
  }
  if (!q.exec(QString("SELECT Device, Dev_Min, Dev_Max, Bit32 FROM %1 ORDER BY RecNo").arg(DeviceRangeTableName))) {
    if (error) *error = q.lastError().text().toStdString();
    return false;
  }
  while (q.next()) {
    TDevRangeRow r;
    r.device = Text(q, 0);
    r.devMin = q.value(1).toLongLong();
    r.devMax = q.value(2).toLongLong();
    r.bit32 = q.value(3).toInt() != 0;
    read.ranges.push_back(std::move(r));
  }
  catalog = std::move(read);
  return true;
}

bool LoadMotionCmdTable(std::vector<TMotionCmdRow>& rows, std::string* error) {
  rows.clear();
  QSqlDatabase db = QSqlDatabase::database(CommandDbConnection, false);
  if (!db.isOpen()) {
    if (error) *error = "database QZDB is not open";
    return false;
  }
  QSqlQuery q(db);
  // The column name holds a space and therefore needs the double quotes.
  if (!q.exec(QString("SELECT MotionCmd, \"Page Number\", CmdType FROM %1 ORDER BY RecNo").arg(MotionCmdTableName))) {
    if (error) *error = q.lastError().text().toStdString();
    return false;
  }
  while (q.next()) rows.push_back({Text(q, 0), q.value(1).toInt(), q.value(2).toInt()});
  return true;
}
