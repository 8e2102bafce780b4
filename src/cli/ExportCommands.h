#pragma once
// tonaric-cli exports for other programs: a song set-up as a MIDI file, the names as
// a MIDNAM document, a patch sheet. Each refuses to replace a file unless --force.
#include <string>
#include <vector>

int SetUpCommand(const std::vector<std::string>& args);   // setup IN MIXES OUT.mid
inline constexpr const char* kSetUpUsage = "[--force] [--tempo BPM] IN MIXES OUT.mid";
int MidnamCommand(const std::vector<std::string>& args);  // midnam IN OUT.midnam
inline constexpr const char* kMidnamUsage = "[--force] IN OUT.midnam";
int SheetCommand(const std::vector<std::string>& args);  // sheet IN OUT.pdf|.html|.csv
inline constexpr const char* kSheetUsage = "[--force] [--paper a4|letter] IN OUT.pdf|.html|.csv";
