#include "commanddb.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "commandhelp.h"
#include "language.h"
#include "testdir.h"

namespace {

class CommandDbTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string script =
        "-- three instruction rows\n"
        "CREATE TABLE QZCmdData (RecNo INTEGER PRIMARY KEY, Cmd TEXT, Comment TEXT, Device TEXT);\n"
        "INSERT INTO QZCmdData VALUES (1, 'MOV', 'old c1', 'old d1');\n"
        "INSERT INTO QZCmdData VALUES (2, 'ADD', 'old; c2', 'old d2');\n"
        "INSERT INTO QZCmdData VALUES (3, 'SUB', 'old c3', 'old d3');\n";
    QString error;
    ASSERT_TRUE(OpenCommandDatabase(dir.write("Sys/QZCmdData.sql", script), &error)) << error.toStdString();
    TLanguageSetup s;
    s.languageDir = dir.file("Language");
    dir.write("Language/x", "");
    lang = std::make_unique<TLanguage>(s);
  }
  void TearDown() override { CloseCommandDatabase(); }

  std::vector<std::pair<std::string, std::string>> Rows() {
    std::vector<std::pair<std::string, std::string>> rows;
    QSqlQuery q(QSqlDatabase::database(CommandDbConnection));
    EXPECT_TRUE(q.exec("SELECT Device, Comment FROM QZCmdData ORDER BY RecNo"));
    while (q.next()) rows.emplace_back(q.value(0).toString().toStdString(), q.value(1).toString().toStdString());
    return rows;
  }
  using Rows_t = std::vector<std::pair<std::string, std::string>>;

  TestDir dir;
  std::unique_ptr<TLanguage> lang;
};

}  // namespace

TEST_F(CommandDbTest, LoadsDeviceAndCommentColumnsInRecordOrder) {
  EXPECT_EQ(Rows()[1].second, "old; c2");  // the script splitter keeps quoted ';'
  dir.write("Language/DataBase_Tst.txt", "heading\r\nD1\r\nD2\r\nD3\r\n<Comment>\r\nC1\r\nC2\r\nC3\r\n<END>\r\n");
  EXPECT_TRUE(LoadCommandDataBase(*lang, "DataBase_Tst.txt").ok);
  EXPECT_EQ(Rows(), (Rows_t{{"D1", "C1"}, {"D2", "C2"}, {"D3", "C3"}}));
}

TEST_F(CommandDbTest, PartialAndOverlongFiles) {
  // No <END>, a blank before a marker is text, a short Comment block.
  dir.write("Language/DataBase_A.txt", "h\nD1\n <END>\nD3\nD4 beyond the table\n<Comment>\nC1\n");
  EXPECT_TRUE(LoadCommandDataBase(*lang, "DataBase_A.txt").ok);
  EXPECT_EQ(Rows(), (Rows_t{{"D1", "C1"}, {" <END>", "old; c2"}, {"D3", "old c3"}}));
  // Device block followed directly by <END>: comments stay.
  dir.write("Language/DataBase_B.txt", "h\nX1\n<END>\n<Comment>\nY1\n");
  EXPECT_TRUE(LoadCommandDataBase(*lang, "DataBase_B.txt").ok);
  EXPECT_EQ(Rows()[0], (std::pair<std::string, std::string>{"X1", "C1"}));
}

TEST_F(CommandDbTest, MissingFileOrTableChangesNothing) {
  TCommandDbResult r = LoadCommandDataBase(*lang, "DataBase_Missing.txt");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.text.contains("was lost!!"));
  dir.write("Language/DataBase_Tst.txt", "h\nD1\n");
  CloseCommandDatabase();
  r = LoadCommandDataBase(*lang, "DataBase_Tst.txt");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "Inputing error");
  EXPECT_EQ(r.caption, "Databas Name error");
}

TEST(CommandHelp, ParsesBlocks) {
  TCommandHelpTexts t = ParseCommandHelpText("\xEF\xBB\xBFhead\nA\nB\n<Comment>\nc\n<END>\nignored\n");
  EXPECT_EQ(t.devices, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(t.comments, (std::vector<std::string>{"c"}));
  EXPECT_TRUE(ParseCommandHelpText("").devices.empty());
}

TEST(CommandDb, ShippedScriptBuildsTheTable) {
  QString error;
  ASSERT_TRUE(OpenCommandDatabase(QZ_SOURCE_DIR "/data/Sys/QZCmdData.sql", &error)) << error.toStdString();
  QSqlQuery q(QSqlDatabase::database(CommandDbConnection));
  EXPECT_TRUE(
      q.exec("SELECT RecNo, Cmd_Class, Cmd, Cmd_Num, Cmd_Type, OP_Num, OP, Bit32, Comment, Device, "
             "K, H, F, KnX, KnY, KnM, KnS, D, V, Z, P, X, Y, M, S, T, C FROM QZCmdData"));
  CloseCommandDatabase();
}
