#pragma once
// tonaric-cli commands over the library: what the main window would show, the standard
// bank file and the name lists, and one record as text.
#include <string>
#include <vector>

int ListCommand(const std::vector<std::string>& args);    // list FILE
int ResaveCommand(const std::vector<std::string>& args);  // resave IN OUT
int NamesCommand(const std::vector<std::string>& args);   // names programs|mixes IN OUT
int ShowCommand(const std::vector<std::string>& args);    // show FILE KIND N
