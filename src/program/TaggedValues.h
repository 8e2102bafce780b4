#pragma once
// The values an envelope, LFO or route editor sends in one message, each under the
// message field it travels in ("ADSR Type", "ADSR Delay", "LFO Speed", "Mod Number",
// ...), in the order they are added. The window stores each value through the layout
// row whose tag names that field.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Constante.h"

struct TaggedValues {
  qs::FourCC what = 0;
  std::vector<std::pair<std::string, int>> fields;

  void Add(std::string_view tag, int value) { fields.emplace_back(std::string(tag), value); }
  std::optional<int> Find(std::string_view tag) const {
    for (const auto& [name, value] : fields)
      if (name == tag) return value;
    return std::nullopt;
  }
};
