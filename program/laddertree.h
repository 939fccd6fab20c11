#pragma once
// The ladder program model in one include: cells, networks, the view context
// and the IL instruction table.
#include "ilcmdtype.h"
#include "ladderview.h"
#include "ldnetwork.h"
#include "ldnode.h"
