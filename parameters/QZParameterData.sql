-- The axis parameter table "QZParameterData" of the parameter dialogs,
-- built into Sys/QZParameterData.db when the program is built.
--
-- Record order ("Seq"): record 1 is the common row (the limit-switch and DOG
-- logic word, D1799; a three-axis controller adds D1804 for Z); records 2 to
-- 5 are reserved; record 6 is the units word (axis row 0); record 7 holds
-- only the limits of the backlash edit; records 8 to 28 are axis rows 1 to
-- 21. One "X-Bit32" flag serves every axis of a record.
--
-- The registers are the words of each axis's block of special registers:
-- word k of axis a is D(1816 + 80 a + k) (X from D1816, Y from D1896, Z from
-- D1976); a 32-bit parameter takes words k and k + 1, low word first. The
-- defaults are the controller's own parameter defaults. The electrical zero
-- point (record 24) goes where the two-axis controllers keep the position
-- SETR stores and DRVR returns to (word 50); the three-axis dialog puts it
-- in word 70 of each axis, where its controller keeps it. The units are
-- those of the default units word (motor units, x1); the dialog writes
-- them anew for the units word an axis has. "MaxValue" and
-- "MinValue" are the limits of the page edits. "NULL" in a unit column
-- means no unit.
CREATE TABLE "QZParameterData" (
  "Seq" INTEGER PRIMARY KEY,
  "Item" TEXT NOT NULL,
  "Comm Setting" TEXT,
  "X-Axis Settings" TEXT,
  "Y-Axis Settings" TEXT,
  "Z-Axis Settings" TEXT,
  "X-Unit" TEXT,
  "Y-Unit" TEXT,
  "Z-Unit" TEXT,
  "X-Bit32" BOOLEAN NOT NULL,
  "X-Dnumber" TEXT,
  "Y-Dnumber" TEXT,
  "Z-Dnumber" TEXT,
  "MaxValue" INTEGER NOT NULL,
  "MinValue" INTEGER NOT NULL
);

INSERT INTO "QZParameterData" ("Seq", "Item", "Comm Setting", "X-Axis Settings", "Y-Axis Settings", "Z-Axis Settings", "X-Unit", "Y-Unit", "Z-Unit", "X-Bit32", "X-Dnumber", "Y-Dnumber", "Z-Dnumber", "MaxValue", "MinValue") VALUES
  (1, ' Limit and DOG Switch Logic', '0', '', '', '', 'NULL', 'NULL', 'NULL', 0, '', '', '', 65535, 0),
  (2, 'Reserved', '', '', '', '', 'NULL', 'NULL', 'NULL', 0, '', '', '', 0, 0),
  (3, 'Reserved', '', '', '', '', 'NULL', 'NULL', 'NULL', 0, '', '', '', 0, 0),
  (4, 'Reserved', '', '', '', '', 'NULL', 'NULL', 'NULL', 0, '', '', '', 0, 0),
  (5, 'Reserved', '', '', '', '', 'NULL', 'NULL', 'NULL', 0, '', '', '', 0, 0),
  (6, 'Units Setting', '', '0', '0', '0', 'NULL', 'NULL', 'NULL', 0, 'D1816', 'D1896', 'D1976', 65535, 0),
  (7, 'Backlash', '', '0', '0', '0', 'NULL', 'NULL', 'NULL', 0, '', '', '', 32767, 0),
  (8, 'Pulse Rate', '', '2000', '2000', '2000', 'P/R', 'P/R', 'P/R', 1, 'D1818', 'D1898', 'D1978', 2147483647, 1),
  (9, 'Feed Rate', '', '1000', '1000', '1000', 'NULL', 'NULL', 'NULL', 1, 'D1820', 'D1900', 'D1980', 2147483647, 1),
  (10, 'Max Speed', '', '500000', '500000', '500000', 'Hz', 'Hz', 'Hz', 1, 'D1822', 'D1902', 'D1982', 2147483647, 0),
  (11, 'Bias Speed', '', '0', '0', '0', 'Hz', 'Hz', 'Hz', 1, 'D1824', 'D1904', 'D1984', 2147483647, 0),
  (12, 'JOG Speed', '', '5000', '5000', '5000', 'Hz', 'Hz', 'Hz', 1, 'D1826', 'D1906', 'D1986', 2147483647, 0),
  (13, 'Zero Return Speed (VRT)', '', '50000', '50000', '50000', 'Hz', 'Hz', 'Hz', 1, 'D1828', 'D1908', 'D1988', 2147483647, 0),
  (14, 'Creep Speed (VCR)', '', '1000', '1000', '1000', 'Hz', 'Hz', 'Hz', 1, 'D1830', 'D1910', 'D1990', 2147483647, 0),
  (15, 'N Number', '', '0', '0', '0', 'Times', 'Times', 'Times', 0, 'D1832', 'D1912', 'D1992', 32767, 0),
  (16, 'P Number', '', '0', '0', '0', 'pls', 'pls', 'pls', 0, 'D1833', 'D1913', 'D1993', 32767, -32768),
  (17, 'Home Position', '', '0', '0', '0', 'pls', 'pls', 'pls', 1, 'D1834', 'D1914', 'D1994', 999999, -999999),
  (18, 'Acceleration Time', '', '500', '500', '500', 'ms', 'ms', 'ms', 0, 'D1836', 'D1916', 'D1996', 32767, 10),
  (19, 'Deceleration Time', '', '500', '500', '500', 'ms', 'ms', 'ms', 0, 'D1837', 'D1917', 'D1997', 32767, 10),
  (20, 'Electronic Gear Numerator', '', '1', '1', '1', 'NULL', 'NULL', 'NULL', 0, 'D1858', 'D1938', 'D2018', 32767, 1),
  (21, 'Electronic Gear Denominator', '', '1', '1', '1', 'NULL', 'NULL', 'NULL', 0, 'D1859', 'D1939', 'D2019', 32767, 1),
  (22, 'MPG Response', '', '5', '5', '5', 'NULL', 'NULL', 'NULL', 0, 'D1864', 'D1944', 'D2024', 65535, 0),
  (23, 'Stop Mode', '', '0', '0', '0', 'NULL', 'NULL', 'NULL', 0, 'D1865', 'D1945', 'D2025', 65535, 0),
  (24, 'Electrical Zero Point Address', '', '0', '0', '0', 'pls', 'pls', 'pls', 1, 'D1866', 'D1946', 'D2026', 999999, -999999),
  (25, 'Program Number', '', '0', '0', '0', 'NULL', 'NULL', 'NULL', 0, 'D1868', 'D1948', 'D2028', 65535, 0),
  (26, 'READY Output', '', '0', '0', '0', 'NULL', 'NULL', 'NULL', 0, 'D1872', 'D1952', 'D2032', 65535, 0),
  (27, 'M Code Output', '', '0', '0', '0', 'NULL', 'NULL', 'NULL', 0, 'D1873', 'D1953', 'D2033', 65535, 0),
  (28, 'Manual Function', '', '0', '4', '8', 'NULL', 'NULL', 'NULL', 0, 'D1875', 'D1955', 'D2035', 65535, 0);
