#pragma once
// The engine's procedures, which every front end calls: the split, the
// restore, the check and the description of a medium or a piece. Each takes
// a request and the ports it talks through, assembles what it reads and
// writes, and returns what happened.
#include "transfer/engine/check.h"
#include "transfer/engine/describe.h"
#include "transfer/engine/restore.h"
#include "transfer/engine/split.h"
