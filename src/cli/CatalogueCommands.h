#pragma once
// tonaric-cli catalogue: import bank files into the catalogue, find, export and count
// what it holds.
#include <string>
#include <vector>

inline constexpr const char* kCatalogueUsage =
    "[--catalogue FILE] add PATH... | find QUERY | export QUERY OUT.syx | stats";
int CatalogueCommand(const std::vector<std::string>& args);
