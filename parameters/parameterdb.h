#pragma once
// The parameter table and the explanation file of the Sys folder.
//
// The table "QZParameterData" lives in its own SQLite file,
// "QZParameterData.db", built from checked-in SQL when the program is built.
// It is read through the "QZDB" connection, which stands for the Sys folder
// (the main window opens it before the parameter dialogs are made): the file
// is attached to that connection for the read and detached again.
//
// Columns: "Seq" (record order), "Item", "Comm Setting", "X-Axis Settings",
// "Y-Axis Settings", "Z-Axis Settings", "X-Unit", "Y-Unit", "Z-Unit",
// "X-Bit32", "X-Dnumber", "Y-Dnumber", "Z-Dnumber", "MaxValue", "MinValue".
#include <string>
#include <vector>

#include "explainfile.h"
#include "parametertree.h"

inline constexpr const char* ParameterTableFile = "QZParameterData.db";
inline constexpr const char* ParameterTableName = "QZParameterData";
inline constexpr const char* ExplanationFileName = "explain.txt";

struct TParameterTableRead {
  std::vector<TParameterRecord> records;  // in "Seq" order
  std::string error;                      // translated; empty when the table was read
};

// The records of the table in `path`, with the axis columns of the first
// `tableAxes` table axes (2: X and Y, 3: X, Y and Z).
TParameterTableRead ReadParameterTable(const std::string& path, int tableAxes);

struct TExplanationRead {
  TExplanations explanations;
  std::string error;  // translated; empty when the whole file was read
};

TExplanationRead ReadExplanationFile(const std::string& path);

// Builds the table file from its SQL script, whole or not at all.
bool BuildParameterDatabase(const std::string& sqlPath, const std::string& dbPath, std::string& error);
