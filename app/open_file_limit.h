// How many files the app may hold open at once. A batch of scene files keeps a handle per
// file of a group until the group is flushed and put in place, and its groups are a quarter of
// this limit (pinned_batch.h): the usual soft limit of 1,024 makes groups of 256, so a batch
// of thousands waits for the drive many more times than it needs to.
#pragma once

namespace lanternmoth {

// Raises the soft limit of open files towards the hard one, to at most 4,096: enough for
// groups of 1,024, and low enough for the programs the app starts, which inherit it (some
// still close every possible descriptor one by one, or size tables by it). Call early in
// main(). Best effort: a limit that cannot be raised stays as it was.
void raiseOpenFileLimit();

}  // namespace lanternmoth
