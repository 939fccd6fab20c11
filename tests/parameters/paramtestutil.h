// Helpers of the parameter tests: the "QZDB" connection as the main window
// opens it, Sys folders with the built table or a table of the test's own
// records, a host that records what the dialog asked of the main window, and
// an answerer of the message boxes a call opens.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "../link/fakelink.h"
#include "codegenerator.h"
#include "commanddb.h"
#include "deviceinfo.h"
#include "parameterdb.h"
#include "parametermodel.h"
#include "parawzdbase.h"
#include "qbuffer.h"

// The built Sys folder: the table and pictures made by the build, the
// explanation file copied from data/.
inline std::string BuiltSysDir() { return QZ_BIN_DIR "/Sys"; }

// The "QZDB" connection, open as the main window leaves it.
inline void OpenQzdb() {
  TestApp();
  if (QSqlDatabase::contains(CommandDbConnection) && QSqlDatabase::database(CommandDbConnection, false).isOpen())
    return;
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(CommandDbConnection));
  db.setDatabaseName(QStringLiteral(":memory:"));
  ASSERT_TRUE(db.open());
}

// The table of a Sys folder read into a model, as the dialog reads it.
inline void LoadTable(TParameterModel& model, const std::string& sysDir = BuiltSysDir()) {
  OpenQzdb();
  const TParameterTableRead table = ReadParameterTable(sysDir + "/" + ParameterTableFile, 3);
  EXPECT_EQ(table.error, "");
  model.ReadLimits(table.records);
  model.LoadParameterTable(table.records);
}

// A Sys folder of the test's own: the built files copied, any of them
// replaceable.
class SysFolder {
public:
  SysFolder() {
    for (const char* name : {"QZParameterData.db", "explain.txt", "zero1.bmp", "zero2.bmp", "zero3.bmp", "zero4.bmp"})
      QFile::copy(QString::fromStdString(BuiltSysDir() + "/" + name), dir_.filePath(QLatin1String(name)));
  }
  std::string Path() const { return dir_.path().toStdString(); }
  std::string File(const char* name) const { return dir_.filePath(QLatin1String(name)).toStdString(); }
  void Remove(const char* name) { QFile::remove(dir_.filePath(QLatin1String(name))); }
  void Write(const char* name, const std::string& text) {
    QFile f(dir_.filePath(QLatin1String(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  // A parameter table of `records` records: record n (from 1) has the item
  // "Item n", the values "n1", "n2", "n3", the units "U n", the registers
  // "D(100 n + 1)" .., the 32-bit flag for odd n, and the limits -n ~ 1000 n.
  void WriteTable(int records) {
    const QString path = dir_.filePath(QStringLiteral("QZParameterData.db"));
    QFile::remove(path);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
      db.setDatabaseName(path);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(QStringLiteral(
          "CREATE TABLE \"QZParameterData\" (\"Seq\" INTEGER PRIMARY KEY, \"Item\" TEXT, \"Comm Setting\" TEXT, "
          "\"X-Axis Settings\" TEXT, \"Y-Axis Settings\" TEXT, \"Z-Axis Settings\" TEXT, \"X-Unit\" TEXT, "
          "\"Y-Unit\" TEXT, \"Z-Unit\" TEXT, \"X-Bit32\" BOOLEAN, \"X-Dnumber\" TEXT, \"Y-Dnumber\" TEXT, "
          "\"Z-Dnumber\" TEXT, \"MaxValue\" INTEGER, \"MinValue\" INTEGER)")));
      // Inserted backwards: the order is the sequence column's.
      for (int n = records; n >= 1; --n) {
        q.prepare(
            QStringLiteral("INSERT INTO \"QZParameterData\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QString s = QString::number(n);
        for (const QVariant& v :
             {QVariant(n), QVariant("Item " + s), QVariant("C" + s), QVariant(s + "1"), QVariant(s + "2"),
              QVariant(s + "3"), QVariant(n == 9 ? "NULL" : "U " + s), QVariant("V " + s), QVariant("W " + s),
              QVariant(n % 2 == 1), QVariant("D" + QString::number(100 * n + 1)),
              QVariant("D" + QString::number(100 * n + 2)), QVariant("D" + QString::number(100 * n + 3)),
              QVariant(1000 * n), QVariant(-n)})
          q.addBindValue(v);
        ASSERT_TRUE(q.exec());
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
  }

private:
  QTemporaryDir dir_;
};

// A main window as the parameter dialog sees it.
class FakeParameterHost : public TParameterDialogHost {
public:
  FakeParameterHost() : buffer(gen) {}
  int ActiveChildKind() const override { return child; }
  void InsertILLines(const std::vector<std::string>& top, const std::vector<std::string>& tail) override {
    il.insert(il.begin(), top.begin(), top.end());
    il.insert(il.end(), tail.begin(), tail.end());
  }
  TCodeGenerator& CodeGenerator() override { return gen; }
  TQBuffer* MonitorBuffer() override { return &buffer; }
  void ReportError(const std::string& text) override { errors.push_back(text); }

  int child = 1;
  std::vector<std::string> il = {"O100", "LD X0", "OUT Y0", "M102"};
  TCodeGenerator gen;
  TQBuffer buffer;
  std::vector<std::string> errors;
};

// Answers each message box that opens while it lives with OK and keeps its
// caption and text.
class MessageBoxes {
public:
  MessageBoxes() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      shown.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
      // A look at it, when asked for.
      if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
        box->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") +
                         QStringLiteral("/parameters-box-%1.png").arg(shown.size()));
      box->done(QMessageBox::Ok);
    });
    timer_.start(5);
  }
  std::vector<TParamMessage> shown;

private:
  QTimer timer_;
};

// The Modbus address of a device.
inline uint16_t RegAddr(const std::string& device) { return TDeviceInfo::GetDevAddress(device).value_or(0); }

inline void PrintTo(const TParamMessage& m, std::ostream* os) { *os << "{" << m.caption << ", " << m.text << "}"; }
inline void PrintTo(const TLimit& l, std::ostream* os) { *os << "{" << l.min << ", " << l.max << "}"; }
