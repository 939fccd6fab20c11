-- The tables of the instruction wizards: the instruction table "QZCmdData",
-- the device range table "DeviceRange" and the motion command table
-- "MotionCmd". RecNo is the record order.
--
-- QZCmdData: one row per operand of an application instruction, the rows
-- of one instruction consecutive and in operand order (an instruction
-- without operands has one row with OP_Num 0). Its rows are not written
-- here: the build appends them to the copy beside the program, made by
-- qz_command_catalogue from the compilers' own instruction tables, so the
-- wizard offers exactly the operands the compilers accept.
-- The Device and Comment columns are rewritten at run time, in record order,
-- from the language's DataBase_<suffix>.txt file in the Language folder.
-- Device-kind columns (K ... C): "*" or "@" the operand accepts the kind
-- ("@" also marks it for indexing), "N" or "*b" not offered.
CREATE TABLE QZCmdData (
  RecNo     INTEGER PRIMARY KEY,
  Cmd_Class TEXT NOT NULL DEFAULT '',
  Cmd       TEXT NOT NULL DEFAULT '',
  Cmd_Num   INTEGER,
  Cmd_Type  TEXT NOT NULL DEFAULT '',
  OP_Num    INTEGER NOT NULL DEFAULT 0,
  OP        TEXT NOT NULL DEFAULT '',
  Bit32     INTEGER NOT NULL DEFAULT 0,
  Comment   TEXT NOT NULL DEFAULT '',
  Device    TEXT NOT NULL DEFAULT '',
  K TEXT DEFAULT 'N', H TEXT DEFAULT 'N', F TEXT DEFAULT 'N',
  KnX TEXT DEFAULT 'N', KnY TEXT DEFAULT 'N', KnM TEXT DEFAULT 'N', KnS TEXT DEFAULT 'N',
  D TEXT DEFAULT 'N', V TEXT DEFAULT 'N', Z TEXT DEFAULT 'N', P TEXT DEFAULT 'N',
  X TEXT DEFAULT 'N', Y TEXT DEFAULT 'N', M TEXT DEFAULT 'N', S TEXT DEFAULT 'N',
  T TEXT DEFAULT 'N', C TEXT DEFAULT 'N'
);

-- DeviceRange: the numbers an operand of a kind may take. A kind has one
-- row, or a 16-bit row followed by a 32-bit row (Bit32 1); the 32-bit rows
-- of K, H and C serve 32-bit operands. X and Y (and KnX, KnY) are octal
-- devices: 255 is X377. Bit groups give the range of their first device;
-- the wizard takes off the bits the group holds beyond it. The wizard's own
-- rules narrow some operands further (32-bit registers, counters of DCNT,
-- comparison results, four-register destinations).
CREATE TABLE DeviceRange (
  RecNo   INTEGER PRIMARY KEY,
  Device  TEXT NOT NULL,
  Dev_Min INTEGER NOT NULL,
  Dev_Max INTEGER NOT NULL,
  Bit32   INTEGER NOT NULL DEFAULT 0
);
INSERT INTO DeviceRange VALUES (1, 'K', -32768, 32767, 0);
INSERT INTO DeviceRange VALUES (2, 'K', -2147483648, 2147483647, 1);
INSERT INTO DeviceRange VALUES (3, 'H', 0, 65535, 0);
INSERT INTO DeviceRange VALUES (4, 'H', 0, 4294967295, 1);
INSERT INTO DeviceRange VALUES (5, 'F', -2147483648, 2147483647, 0);
INSERT INTO DeviceRange VALUES (6, 'KnX', 0, 255, 0);
INSERT INTO DeviceRange VALUES (7, 'KnY', 0, 255, 0);
INSERT INTO DeviceRange VALUES (8, 'KnM', 0, 4095, 0);
INSERT INTO DeviceRange VALUES (9, 'KnS', 0, 1023, 0);
INSERT INTO DeviceRange VALUES (10, 'D', 0, 9999, 0);
INSERT INTO DeviceRange VALUES (11, 'V', 0, 7, 0);
INSERT INTO DeviceRange VALUES (12, 'Z', 0, 7, 0);
INSERT INTO DeviceRange VALUES (13, 'P', 0, 255, 0);
INSERT INTO DeviceRange VALUES (14, 'X', 0, 255, 0);
INSERT INTO DeviceRange VALUES (15, 'Y', 0, 255, 0);
INSERT INTO DeviceRange VALUES (16, 'M', 0, 4095, 0);
INSERT INTO DeviceRange VALUES (17, 'S', 0, 1023, 0);
INSERT INTO DeviceRange VALUES (18, 'T', 0, 255, 0);
INSERT INTO DeviceRange VALUES (19, 'C', 0, 199, 0);
INSERT INTO DeviceRange VALUES (20, 'C', 200, 255, 1);

-- MotionCmd: the command words of the motion-command wizard. "Page Number"
-- is the wizard page that edits the command (0 DRV, 1 LIN, 2 CIRCLE, 3 TIM,
-- 4 DRVZ, 5 SETR/DRVR, 6 INTR, 7 SINTR/DINTR, 8 CORRECT, 9 ABST/INCT,
-- 10 SETT), "CmdType" which command of the page it is (for CORRECT: 0 MOVC,
-- 1 RADC, 2 CNTC, 3 CANC; on the other pages a type other than 0 is the
-- page's second command). The wizard reads a line back when its first word
-- is one of these, upper case.
CREATE TABLE MotionCmd (
  RecNo         INTEGER PRIMARY KEY,
  MotionCmd     TEXT NOT NULL,
  "Page Number" INTEGER NOT NULL,
  CmdType       INTEGER NOT NULL
);
INSERT INTO MotionCmd VALUES (1, 'DRV', 0, 0);
INSERT INTO MotionCmd VALUES (2, 'LIN', 1, 0);
INSERT INTO MotionCmd VALUES (3, 'CW', 2, 0);
INSERT INTO MotionCmd VALUES (4, 'CCW', 2, 1);
INSERT INTO MotionCmd VALUES (5, 'TIM', 3, 0);
INSERT INTO MotionCmd VALUES (6, 'DRVZ', 4, 0);
INSERT INTO MotionCmd VALUES (7, 'SETR', 5, 0);
INSERT INTO MotionCmd VALUES (8, 'DRVR', 5, 1);
INSERT INTO MotionCmd VALUES (9, 'INTR', 6, 0);
INSERT INTO MotionCmd VALUES (10, 'SINTR', 7, 0);
INSERT INTO MotionCmd VALUES (11, 'DINTR', 7, 1);
INSERT INTO MotionCmd VALUES (12, 'MOVC', 8, 0);
INSERT INTO MotionCmd VALUES (13, 'RADC', 8, 1);
INSERT INTO MotionCmd VALUES (14, 'CNTC', 8, 2);
INSERT INTO MotionCmd VALUES (15, 'CANC', 8, 3);
INSERT INTO MotionCmd VALUES (16, 'ABST', 9, 0);
INSERT INTO MotionCmd VALUES (17, 'INCT', 9, 1);
INSERT INTO MotionCmd VALUES (18, 'SETT', 10, 0);

-- Rows of QZCmdData (appended by the build):
