#pragma once
// The ladder program model in one include: cells, networks, documents, the
// view context, device comments and the IL instruction table.
#include "devicecomments.h"
#include "ilcmdtype.h"
#include "ladder.h"
#include "ladderunredo.h"
#include "ladderview.h"
#include "ladderwindow.h"
#include "ldnetwork.h"
#include "ldnode.h"
