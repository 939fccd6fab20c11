/*
 * Opens the database from the built script and keeps the two tables read from it in function
 * statics: the first call for a table reopens the database, later calls only return the same
 * reference.
 */
#include "wizardtestutil.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>

#include "catalogdb.h"
#include "commanddb.h"

void OpenBuiltDatabase() {
  QString error;
  ASSERT_TRUE(OpenCommandDatabase(BuiltCatalogueScript(), &error)) << error.toStdString();
}

const TApiCatalog& BuiltCatalogue() {
  static const TApiCatalog catalog = [] {
    OpenBuiltDatabase();
    TApiCatalog c;
    std::string error;
    // EXPECT, because ASSERT returns without a value and would not compile in a lambda that
    // returns the catalogue.
    EXPECT_TRUE(LoadApiCatalog(c, &error)) << error;
    return c;
  }();
  return catalog;
}

const std::vector<TMotionCmdRow>& BuiltMotionTable() {
  static const std::vector<TMotionCmdRow> table = [] {
    OpenBuiltDatabase();
    std::vector<TMotionCmdRow> rows;
    std::string error;
    EXPECT_TRUE(LoadMotionCmdTable(rows, &error)) << error;
    return rows;
  }();
  return table;
}
