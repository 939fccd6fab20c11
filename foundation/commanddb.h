#pragma once
// The instruction table "QZCmdData", the device range table "DeviceRange"
// and the motion command table "MotionCmd" the instruction wizards read, held
// in an SQLite database on the Qt SQL connection "QZDB". The tables are built at start-up from the SQL
// script in the Sys folder (QZCmdData.sql; the build appends the instruction
// rows, made from the compilers' own tables); the "Device" and "Comment"
// columns are then rewritten in the current language from the language's
// instruction help file.
#include <QString>
#include <string>

class TLanguage;

inline constexpr const char* CommandDbConnection = "QZDB";
inline constexpr const char* CommandTableName = "QZCmdData";
inline constexpr const char* DeviceRangeTableName = "DeviceRange";
inline constexpr const char* MotionCmdTableName = "MotionCmd";
inline constexpr const char* CommandTableScript = "\\Sys\\QZCmdData.sql";

struct TCommandDbResult {
  bool ok = true;
  QString caption;  // message box caption on failure
  QString text;     // message on failure
};

// Opens (or re-opens) the "QZDB" connection as an in-memory database and runs
// the script. False with `error` set when the script is missing or fails.
bool OpenCommandDatabase(const std::string& scriptPath, QString* error = nullptr);
void CloseCommandDatabase();

// Runs the statements of an SQL script (';' at a line end, outside quotes,
// ends a statement; "--" lines are comments) on the "QZDB" connection.
bool RunSqlScript(const QString& script, QString* error = nullptr);

// Rewrites the Device and Comment columns, in record order (the "RecNo"
// column), from the help file `fileName` of the language folder. Texts beyond
// the table's last record are ignored; records without a text keep theirs.
// A missing file or a table that cannot be opened changes nothing and returns
// the message to show (texts translated).
TCommandDbResult LoadCommandDataBase(const TLanguage& language, const std::string& fileName);
