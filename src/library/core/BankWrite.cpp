/*
 * Turns the library's records into bank files in two steps: a plan lists the dumps in order by
 * opcode, number and index, then Emit builds their bytes. The plan needs only the shape, that is,
 * which records exist, so it also serves callers that hold no unpacked records. LoadBackChanges
 * runs the same plan through the reader's ArrangeOrder to tell which items would move. The path
 * and name-list helpers stand apart from this.
 */
#include "library/core/BankWrite.h"

#include <algorithm>
#include <optional>

#include "data/Constante.h"
#include "data/SysExCatalogue.h"
#include "library/core/BankFile.h"

namespace qs {

namespace {

constexpr std::size_t kBankPrograms = std::size_t(kUserPrograms);
constexpr std::size_t kBankMixes = std::size_t(kUserMixes);

// Rounds up: with 128 per bank, 128 items need one bank, 129 need two and none need none.
std::size_t Banks(std::size_t count, std::size_t perBank) { return (count + perBank - 1) / perBank; }

// Appends the dumps of bank number bank: program items from 128 * bank, mixes from
// 100 * bank and global set number bank. lead: the bank follows another in the same
// file, and must be told from it.
void PlanOne(const BankShape& s, std::size_t bank, bool lead, std::vector<PlannedDump>& out) {
  // A bank may lie past the end of one list and still have entries in another. The counts are then
  // 0, and the test before each subtraction keeps the unsigned result from wrapping.
  const std::size_t p0 = bank * kBankPrograms, m0 = bank * kBankMixes;
  const std::size_t programs =
      p0 < s.programs.size() ? std::min(s.programs.size() - p0, kBankPrograms) : 0;
  const std::size_t mixes = m0 < s.mixes.size() ? std::min(s.mixes.size() - m0, kBankMixes) : 0;
  auto at = [&](std::size_t k) -> const BankShape::Item& { return s.programs[p0 + k]; };
  // number is the place within the bank, index the place in the whole list: program item 130 is
  // number 2 of bank 1, with index 130.
  auto add = [&out](std::uint8_t opcode, std::size_t number, std::size_t index) {
    out.push_back({opcode, std::uint8_t(number), index});
  };

  // A reader starts a new bank at a number already used in the current one, so a
  // bank after the first leads with a dump whose number the bank before used for
  // the same kind of record. Within a bank the reader orders by number, so where
  // that dump comes changes nothing else.
  std::optional<std::size_t> leadProgram, leadEffect;
  if (lead && bank > 0) {
    // before + k is in range whenever this bank has an item k, because the bank before it is then
    // full.
    const std::size_t before = (bank - 1) * kBankPrograms;
    // An effect is looked for only when no program will do, so at most one lead is set. With
    // neither, nothing marks the start of the bank and its items may join earlier ones on loading.
    for (std::size_t k = 0; k < programs && !leadProgram; ++k)
      if (at(k).program && s.programs[before + k].program) leadProgram = k;
    for (std::size_t k = 0; k < programs && !leadProgram && !leadEffect; ++k)
      if (at(k).effect && s.programs[before + k].effect) leadEffect = k;
  }
  if (leadEffect) add(kOpEffectDump, *leadEffect, p0 + *leadEffect);
  if (leadProgram) add(kOpProgramDump, *leadProgram, p0 + *leadProgram);
  // An empty optional differs from every k, so without a lead nothing is left out here; with one,
  // the dump already added is not added twice.
  for (std::size_t k = 0; k < programs; ++k)
    if (at(k).program && leadProgram != k) add(kOpProgramDump, k, p0 + k);
  for (std::size_t k = 0; k < programs; ++k)
    if (at(k).effect && leadEffect != k) add(kOpEffectDump, k, p0 + k);
  // An empty slot is passed over but keeps its number, so the mixes after it do not shift.
  for (std::size_t k = 0; k < mixes; ++k)
    if (s.mixes[m0 + k]) add(kOpMixDump, k, m0 + k);
  // A bank has one global set, so its number is 0 in each bank.
  if (bank < s.globals.size() && s.globals[bank]) add(kOpGlobalDump, 0, bank);
}

// c must be the contents the plan was made from: the pointers are used without a null test,
// relying on the plan to name only records that exist.
std::vector<std::uint8_t> Emit(const BankContents& c, const std::vector<PlannedDump>& plan) {
  std::vector<std::uint8_t> out;
  std::size_t bytes = 0;
  // The sizes are summed first so that out is allocated once.
  for (const PlannedDump& d : plan) bytes += BankDumpSize(d.opcode);
  out.reserve(bytes);
  auto append = [&out](const SysExMessage& m) { out.insert(out.end(), m.begin(), m.end()); };
  for (const PlannedDump& d : plan) {
    switch (d.opcode) {
      case kOpProgramDump:
        append(BuildProgramDump(d.number, c.programs[d.index].program));
        break;
      case kOpEffectDump:
        append(BuildEffectDump(d.number, c.programs[d.index].effect));
        break;
      case kOpMixDump:
        append(BuildMixDump(d.number, c.mixes[d.index]));
        break;
      default:
        append(BuildDump(kOpGlobalDump, 0, c.globals[d.index], kGlobalSize));
        break;
    }
  }
  return out;
}

}  // namespace

std::size_t BankDumpSize(std::uint8_t opcode) {
  switch (opcode) {
    case kOpProgramDump:
      return kProgramDumpSize;
    case kOpEffectDump:
      return kEffectDumpSize;
    case kOpMixDump:
      return kMixDumpSize;
    default:
      return kGlobalDumpSize;
  }
}

BankShape ShapeOf(const BankContents& c) {
  BankShape s;
  s.programs.reserve(c.programs.size());
  for (const BankProgramSlot& p : c.programs) s.programs.push_back({p.program != nullptr, p.effect != nullptr});
  for (const std::uint8_t* m : c.mixes) s.mixes.push_back(m != nullptr);
  for (const std::uint8_t* g : c.globals) s.globals.push_back(g != nullptr);
  return s;
}

// The longest list decides: 130 programs, 100 mixes and 3 global sets make max(2, 1, 3) = 3 banks.
std::size_t BankCount(const BankShape& s) {
  return std::max({Banks(s.programs.size(), kBankPrograms), Banks(s.mixes.size(), kBankMixes),
                   s.globals.size()});
}

std::size_t BankCount(const BankContents& c) {
  return std::max({Banks(c.programs.size(), kBankPrograms), Banks(c.mixes.size(), kBankMixes),
                   c.globals.size()});
}

std::vector<PlannedDump> PlanBankFile(const BankShape& shape, BankLayout layout) {
  // Any layout but All stops after the first bank, and an empty shape gives no bank at all.
  const std::size_t banks = layout == BankLayout::All ? BankCount(shape)
                                                      : std::min<std::size_t>(BankCount(shape), 1);
  std::vector<PlannedDump> plan;
  plan.reserve(shape.programs.size() * 2 + shape.mixes.size() + shape.globals.size());
  // lead is true for bank 0 as well, where PlanOne ignores it.
  for (std::size_t b = 0; b < banks; ++b) PlanOne(shape, b, true, plan);
  return plan;
}

std::vector<PlannedDump> PlanBank(const BankShape& shape, std::size_t bank) {
  std::vector<PlannedDump> plan;
  // The bank stands alone in its file, so it needs no leading dump.
  PlanOne(shape, bank, false, plan);
  return plan;
}

std::vector<std::uint8_t> WriteBankFile(const BankContents& contents, BankLayout layout) {
  return Emit(contents, PlanBankFile(ShapeOf(contents), layout));
}

std::vector<std::uint8_t> WriteOneBank(const BankContents& contents, std::size_t bank) {
  return Emit(contents, PlanBank(ShapeOf(contents), bank));
}

// Say items 0 to 127 hold only programs and item 128 only an effect. That effect is number 0 of
// bank 1, bank 0 has no effect of that number, and so the reader joins it to item 0. The result is
// one change: item 128 becomes 0, merged.
std::vector<LoadBackChange> LoadBackChanges(const BankShape& shape) {
  const std::vector<PlannedDump> plan = PlanBankFile(shape, BankLayout::All);
  std::vector<BankKey> keys;
  keys.reserve(plan.size());
  for (const PlannedDump& d : plan) keys.push_back({d.opcode, d.number});
  const BankOrder order = ArrangeOrder(keys);
  // For each item saved, the item that holds its records once loaded, and how many
  // items saved each loaded item holds records of.
  std::vector<std::size_t> becomes(shape.programs.size(), 0);
  // Keys and plan share one order, so a message index in order is also an index into plan, whose
  // index field leads back to the saved item.
  std::vector<int> sources(order.programs.size(), 0);
  for (std::size_t j = 0; j < order.programs.size(); ++j) {
    const BankOrder::Item& item = order.programs[j];
    std::optional<std::size_t> program, effect;
    if (item.program >= 0) program = plan[std::size_t(item.program)].index;
    if (item.effect >= 0) effect = plan[std::size_t(item.effect)].index;
    sources[j] = program && effect && *program != *effect ? 2 : 1;
    // The program is noted last, so its place counts if an item's two records end up apart.
    if (effect) becomes[*effect] = j;
    if (program) becomes[*program] = j;
  }
  std::vector<LoadBackChange> changes;
  // An item that keeps its place but takes another's record is told by that other.
  for (std::size_t i = 0; i < shape.programs.size(); ++i)
    if (becomes[i] != i) changes.push_back({i, becomes[i], sources[becomes[i]] > 1});
  return changes;
}

std::string LoadBackText(const std::vector<LoadBackChange>& changes) {
  if (changes.empty()) return {};
  // Only the first five moves are spelled out; the others are just counted.
  constexpr std::size_t kNamed = 5;
  std::string text;
  for (std::size_t k = 0; k < changes.size() && k < kNamed; ++k) {
    const LoadBackChange& c = changes[k];
    if (!text.empty()) text += "; ";
    text += "program item " + std::to_string(c.item) + " would load back " +
            (c.merged ? "merged into item " : "as item ") + std::to_string(c.becomes);
  }
  if (changes.size() > kNamed)
    text += "; and " + std::to_string(changes.size() - kNamed) + " more items would move";
  return text;
}

std::string BankFilePath(const std::string& path, std::size_t bank) {
  std::string stem = path;
  const std::size_t slash = stem.find_last_of('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  // Counting from the last slash keeps a folder's own ending out of the test. The extension
  // matches in either case: "a/Live.SYX" with bank 0 gives "a/Live-1.syx".
  if (stem.size() >= name + 4) {
    std::string ext = stem.substr(stem.size() - 4);
    // The unsigned char matters: tolower is undefined for the negative values a plain char may
    // hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".syx") stem.resize(stem.size() - 4);
  }
  return stem + "-" + std::to_string(bank + 1) + ".syx";
}

// Each name ends its line, the last one too, so an empty list gives an empty text.
std::string WriteNameList(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    out += n;
    out += '\n';
  }
  return out;
}

}  // namespace qs
