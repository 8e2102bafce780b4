#pragma once
// Duplicates: the rows of a list whose records equal those of an earlier row. A
// program item counts by its program and its effect (which it has, and their bytes);
// names are ignored unless withNames, the records' name bytes then counting too.
#include <vector>

#include "library/Library.h"

struct Duplicates {
  std::vector<int> rows;    // lowest first
  std::vector<int> firsts;  // for each of rows, the first row holding the same records
};

Duplicates DuplicatePrograms(const LibraryList<MyProgramItem>& list, bool withNames);
Duplicates DuplicateMixes(const LibraryList<MyMixItem>& list, bool withNames);
Duplicates DuplicateGlobals(const LibraryList<MyGlobalItem>& list);
