#pragma once
// Trees that trouble a run, made below "d" of a temporary tree: the same trees try the window's
// read-ahead and quenvik-verify --jobs against reading one file after another.
#include "tests/support/TempTree.h"

#include <cstddef>

// d/1 ... d/5, each `bytes` long.
void WriteFiveFiles(TempTree& tree, std::size_t bytes);
// A FIFO (d/2fifo) and a link back up the tree (d/sub/loop -> ..).
void AddAFifoAndALinkCycle(TempTree& tree);
// Holds an exclusive lock on d/3, as another program would; returns the descriptor to close.
int LockFileThreeExclusively(TempTree& tree);
// Writes other bytes over d/4 where it stands, as many as it had, and puts its access and
// modification times back: only its change time tells.
void RewriteFileFourInPlace(TempTree& tree);
// Names that are not valid UTF-8, a folder's among them.
void WriteNamesThatAreNotUtf8(TempTree& tree);
