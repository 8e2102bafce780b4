#pragma once
// Duplicates: the rows of a list whose records equal those of an earlier row. A
// program item counts by its program and its effect (which it has, and their bytes);
// names are ignored unless withNames, the records' name bytes then counting too.
#include <vector>

#include "library/Library.h"

std::vector<int> DuplicatePrograms(const LibraryList<MyProgramItem>& list, bool withNames);
std::vector<int> DuplicateMixes(const LibraryList<MyMixItem>& list, bool withNames);
std::vector<int> DuplicateGlobals(const LibraryList<MyGlobalItem>& list);
