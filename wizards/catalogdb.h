#pragma once
// The tables of the instruction wizards read from the "QZDB" database, in
// their record order (RecNo): the instruction catalogue ("QZCmdData" and
// "DeviceRange") and the motion commands ("MotionCmd").
#include <string>
#include <vector>

#include "apicatalog.h"
#include "motionoperand.h"

// Reads both tables; false with `error` set when the database is not open or
// a table cannot be read (the catalogue is then left empty).
bool LoadApiCatalog(TApiCatalog& catalog, std::string* error = nullptr);

// Reads the table "MotionCmd"; false with `error` set when the database is
// not open or the table cannot be read (`rows` is then left empty).
bool LoadMotionCmdTable(std::vector<TMotionCmdRow>& rows, std::string* error = nullptr);
