#pragma once
// tonaric-cli diff: what differs between two program items (program and effect) or two
// mixes of bank files, grouped by sound, drum, effect block or channel.
#include <string>
#include <vector>

inline constexpr const char* kDiffUsage = "[--mix] A.syx:N B.syx:M";
// Exit status: 0 the two are the same, 1 they differ, 2 wrong arguments or a file
// that cannot be read.
int DiffCommand(const std::vector<std::string>& args);
