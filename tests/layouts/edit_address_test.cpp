// Every editable layout row against the instrument's parameter list: the same bits,
// and the direct-edit address the list gives for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/layout/EffectLayout.h"
#include "data/layout/Field.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"

using namespace qs;

namespace {

struct ListRow {
  std::map<std::string, std::string> cells;
  const std::string& operator[](const char* c) const { return cells.at(c); }
};

std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) out.emplace_back();
    else if (c != '\r') out.back() += c;
  }
  return out;
}

std::vector<ListRow> ReadList() {
  std::ifstream in(TONARIC_PARAMETER_LIST);
  EXPECT_TRUE(in) << TONARIC_PARAMETER_LIST;
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = SplitCsvLine(line);
  std::vector<ListRow> rows;
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = SplitCsvLine(line);
    ListRow r;
    for (std::size_t i = 0; i < header.size(); ++i) r.cells[header[i]] = i < cells.size() ? cells[i] : "";
    rows.push_back(r);
  }
  return rows;
}

bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  std::size_t i = s[0] == '-' ? 1 : 0;
  return i < s.size() && s.find_first_not_of("0123456789", i) == std::string::npos;
}

// "a:b-c:d", most significant end first, or "a:b".
bool ParseBits(const std::string& text, int shift, Bits* out) {
  int hb, hk, lb, lk;
  char c1, dash, c2;
  std::istringstream s(text);
  if (!(s >> hb >> c1 >> hk)) return false;
  lb = hb, lk = hk;
  if (!(s >> dash >> lb >> c2 >> lk)) lb = hb, lk = hk;
  const int first = 8 * (lb - shift) + lk, last = 8 * (hb - shift) + hk;
  if (last < first || first < 0) return false;
  *out = {std::uint8_t(first / 8), std::uint8_t(first % 8), std::uint8_t(last - first + 1)};
  return true;
}

struct Expected {
  Bits at;
  EditAddress edit;
  std::string name;
  int configuration = -1;
  std::uint16_t types = 0;  // the block's types the row applies to; 0: all
};

// "If 11= 0 thru 3 (...)", "If 61 = 0 or 1", "If 17=2": the types; none: all.
std::uint16_t Condition(const std::string& text) {
  int a = 0, b = 0;
  char word[8] = {};
  if (std::sscanf(text.c_str(), "If %*d = %d %7s %d", &a, word, &b) < 1 &&
      std::sscanf(text.c_str(), "If %*d= %d %7s %d", &a, word, &b) < 1 &&
      std::sscanf(text.c_str(), "If %*d=%d %7s %d", &a, word, &b) < 1)
    return 0;
  const std::string w = word;
  std::uint16_t m = 0;
  if (w == "thru")
    for (int t = a; t <= b; ++t) m = std::uint16_t(m | 1u << t);
  else if (w == "or")
    m = std::uint16_t(1u << a | 1u << b);
  else
    m = std::uint16_t(1u << a);
  return m;
}

// The list's rows of one layout that carry an address: record, which rows, and the
// byte the layout's block starts at.
std::vector<Expected> Addressed(const std::vector<ListRow>& list, const std::string& record,
                                bool (*take)(const ListRow&), int shift) {
  std::vector<Expected> out;
  for (const ListRow& r : list) {
    if (r["record"] != record || !take(r)) continue;
    std::string f = r["function"];
    if (!f.empty() && f.back() == '*') f.pop_back();
    Bits at;
    std::string limit = r["limit"];
    if (!limit.empty() && limit.back() == '*') limit.pop_back();
    if (!IsNumber(f) || !IsNumber(r["page"]) || !IsNumber(r["pot"]) || !IsNumber(limit) ||
        !ParseBits(r["bit_address"], shift, &at) || at.width != std::stoi(r["bits"]))
      continue;
    const std::string send = r.cells.count("send") ? r["send"] : "";
    EditAddress e{.function = std::int8_t(std::stoi(f)), .page = std::uint8_t(std::stoi(r["page"])),
                  .pot = std::uint8_t(std::stoi(r["pot"])),
                  .send = std::int8_t(IsNumber(send) ? std::stoi(send) : -1),
                  .offset = std::int16_t(IsNumber(r["offset"]) ? std::stoi(r["offset"]) : 0),
                  .limit = std::int16_t(std::stoi(limit))};
    out.push_back({at, e, r["parameter"],
                   r["configuration"].empty() ? -1 : std::stoi(r["configuration"]),
                   Condition(r["condition"])});
  }
  return out;
}

bool Editable(const Field& f) {
  return f.encoding != Encoding::Untouched && f.encoding != Encoding::Name;
}

bool Inside(Bits inner, Bits outer) {
  return inner.first() >= outer.first() && inner.end() <= outer.end();
}

void CheckLayout(const Layout& layout, const std::vector<Expected>& expected) {
  // Each editable row has the address the list gives its bits, or none if it gives none.
  for (const Field& f : layout.fields) {
    if (!Editable(f)) {
      EXPECT_FALSE(f.edit.Valid()) << layout.name << " " << f.name;
      continue;
    }
    const Expected* match = nullptr;
    for (const Expected& e : expected)
      if (SameBits(e.at, f.at)) match = &e;
    if (!match) {
      EXPECT_FALSE(f.edit.Valid()) << layout.name << " " << f.section << " " << f.name;
      continue;
    }
    EXPECT_EQ(f.edit, match->edit) << layout.name << " " << f.section << " " << f.name << " / "
                                   << match->name;
  }
  // Each addressed parameter of the list is a row of ours, or lies in a name or an
  // untouched range that goes only in a dump.
  for (const Expected& e : expected) {
    bool found = false;
    for (const Field& f : layout.fields)
      found = found || (Editable(f) ? SameBits(f.at, e.at) : Inside(e.at, f.at));
    EXPECT_TRUE(found) << layout.name << ": no row for " << e.name;
  }
}

bool Any(const ListRow&) { return true; }
bool MixHeader(const ListRow& r) { return std::stoi(r["number"]) < 13; }
bool MixChannel1(const ListRow& r) { return std::stoi(r["number"]) >= 13; }
bool Drum1(const ListRow& r) { return r["parameter"].rfind("Drum 1 ", 0) == 0; }
bool NotDrum1(const ListRow& r) { return !Drum1(r); }

TEST(EditAddress, EveryRowCarriesTheAddressOfTheParameterList) {
  const std::vector<ListRow> list = ReadList();
  ASSERT_GT(list.size(), 400u);
  struct Case {
    const Layout* layout;
    const char* record;
    bool (*take)(const ListRow&);
    int shift;
  } cases[] = {
      {&kGlobal, "global", Any, 0},
      {&kMixHeader, "mix", MixHeader, 0},
      {&kMixChannel, "mix", MixChannel1, int(MixChannelOffset(1))},
      {&kProgramHeader, "program", Any, 0},
      {&kKeyboardSound, "keyboard sound", Any, 0},
      {&kDrumSound, "drum sound", NotDrum1, 0},
      {&kDrum, "drum sound", Drum1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout->name);
    const std::vector<Expected> expected = Addressed(list, c.record, c.take, c.shift);
    EXPECT_FALSE(expected.empty() && c.layout != &kProgramHeader);
    CheckLayout(*c.layout, expected);
  }
}

// The effect's rows under each configuration: for every type their block can take, the
// address the list gives those bits under that configuration and type (configurations
// 2 and 3 list only what differs from configuration 0), split times by both parts;
// and every parameter the list gives a configuration is a row of that configuration.
TEST(EditAddress, EffectRowsCarryTheAddressOfTheirConfigurationAndType) {
  const std::vector<Expected> list = Addressed(ReadList(), "effect", Any, 0);
  auto lookup = [&](int c, Bits at, int type) -> EditAddress {
    const int base = c == 2 || c == 3 ? 0 : c;
    for (int from : {c, base, -1})
      for (const Expected& e : list)
        if (e.configuration == from && SameBits(e.at, at) &&
            (type < 0 || e.types == 0 || (e.types >> type) & 1u))
          return e.edit;
    return {};
  };
  for (int c = 0; c < kEffectConfigurationCount; ++c) {
    const Layout& layout = kEffectConfigurations[c];
    SCOPED_TRACE(layout.name);
    for (const Field& f : layout.fields) {
      if (!Editable(f)) continue;
      for (int type = -1; type < 16; ++type) {
        if (f.typeMask == 0 ? type >= 0 : type < 0 || !((f.typeMask >> type) & 1u)) continue;
        EXPECT_EQ(f.edit, lookup(c, f.at, type)) << f.section << " " << f.name << " type " << type;
        if (f.encoding == Encoding::SplitTime) {
          EXPECT_EQ(f.unitsEdit, lookup(c, f.units, type)) << f.section << " " << f.name << " units";
        }
      }
    }
    for (const Expected& e : list) {
      if (e.configuration != c) continue;
      bool found = false;
      for (const Field& f : layout.fields)
        found = found || SameBits(f.at, e.at) ||
                (f.encoding == Encoding::SplitTime && SameBits(f.units, e.at)) ||
                (!Editable(f) && Inside(e.at, f.at));
      EXPECT_TRUE(found) << "no row for " << e.name;
    }
  }
}

// The rows a musician turns most: every one of them is edited directly.
TEST(EditAddress, KnobsOfTheEditorsHaveAnAddress) {
  for (const Layout* l : {&kGlobal, &kMixChannel, &kKeyboardSound, &kDrum}) {
    for (const Field& f : l->fields) {
      // The list gives the clock no page: it is sent in the dump.
      if (!Editable(f) || f.code == 0 || (l == &kGlobal && f.section == std::string("Clock")))
        continue;
      EXPECT_TRUE(f.edit.Valid()) << l->name << " " << f.section << " " << f.name;
    }
  }
}

}  // namespace
