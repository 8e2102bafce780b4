#pragma once
// tonaric-cli commands over the library: what the main window would show, the standard
// bank file and the name lists, and one record as text.
#include <string>
#include <vector>

class Library;

int ListCommand(const std::vector<std::string>& args);    // list FILE
int ResaveCommand(const std::vector<std::string>& args);  // resave IN OUT
int NamesCommand(const std::vector<std::string>& args);   // names programs|mixes IN OUT
int ShowCommand(const std::vector<std::string>& args);    // show FILE KIND N
int SaveMixesCommand(const std::vector<std::string>& args);  // save-mixes IN M[,M...] OUT

// Loads a bank file into library; false (with a line on stderr) when it cannot be
// read, is a folder, is too large to be a bank file or holds nothing readable.
bool LoadBankFileInto(Library& library, const std::string& path);
