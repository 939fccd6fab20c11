#pragma once
// The instruction catalogue read from the "QZDB" database: the tables
// "QZCmdData" and "DeviceRange" in their record order (RecNo).
#include <string>

#include "apicatalog.h"

// Reads both tables; false with `error` set when the database is not open or
// a table cannot be read (the catalogue is then left empty).
bool LoadApiCatalog(TApiCatalog& catalog, std::string* error = nullptr);
