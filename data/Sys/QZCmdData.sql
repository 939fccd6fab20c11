-- The instruction table of the instruction wizards ("QZCmdData").
-- One row per operand of an application instruction, the rows of one
-- instruction consecutive and in operand order; RecNo is the record order.
-- The Device and Comment columns are rewritten at run time, in record order,
-- from the language's DataBase_<suffix>.txt file in the Language folder, so
-- add rows here and the matching lines there together.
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

-- Rows: INSERT INTO QZCmdData (RecNo, Cmd_Class, Cmd, Cmd_Num, Cmd_Type, OP_Num, OP, Bit32, Comment, Device, K, H, ...) VALUES (...);
