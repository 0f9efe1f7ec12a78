#pragma once
// The engine's procedures, which every front end calls: the split, the
// restore, the check and the description of a medium or a piece. Each takes
// a request and the ports it talks through, assembles what it reads and
// writes, and returns what happened.
#include "engine/check.h"
#include "engine/describe.h"
#include "engine/restore.h"
#include "engine/split.h"
