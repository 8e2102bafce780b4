/*
 * Finds which program rows the mixes play and rewrites the mix records when those rows change. A
 * channel's slot, together with the bank of its mix, gives a program row through ProgramIndex, and
 * the lookups are built on that. OrderChanged and DisableUsersOf work on a copy of a mix, pass it
 * to WriteMix if it changed, and report the totals once through repointed. WriteMix puts the bytes
 * into the live record and tells the editors, the history and the list, in that order.
 */
#include "library/MixReferences.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

#include "data/Constante.h"
#include "library/Library.h"
#include "library/LibraryHistory.h"

MixReferences::MixReferences(Library& library) : library_(library) {}

const MyProgramItem* MixReferences::ProgramOf(int mixRow, int channel) const {
  const MyMixItem* mix = library_.Mixes().at(mixRow);
  if (!mix) return nullptr;
  for (const qs::UserChannel& u : qs::UserChannels(mix->GetMix()))
    if (u.channel == channel)
      return library_.Programs().at(int(qs::ProgramIndex(qs::BankOfMix(std::size_t(mixRow)), u.slot)));
  return nullptr;
}

QString MixReferences::SlotName(int mixRow, int slot) const {
  // A negative mixRow counts as mix 0, which keeps the cast to size_t from wrapping to a huge row.
  const MyProgramItem* item =
      library_.Programs().at(int(qs::ProgramIndex(qs::BankOfMix(std::size_t(std::max(mixRow, 0))), slot)));
  // An item that holds just an effect also reads as an empty slot.
  if (item && item->GetProgram()) return item->Name();
  return QString("empty slot %1").arg(slot);
}

std::vector<int> MixReferences::MixesUsing(const std::vector<int>& programRows) const {
  const std::set<int> wanted(programRows.begin(), programRows.end());
  std::vector<int> mixes;
  for (int m = 0; m < library_.Mixes().Count(); ++m) {
    const std::size_t bank = qs::BankOfMix(std::size_t(m));
    for (const qs::UserChannel& u : qs::UserChannels(library_.Mixes().at(m)->GetMix()))
      if (wanted.count(int(qs::ProgramIndex(bank, u.slot)))) {
        mixes.push_back(m);
        // One match is enough; going on could list the mix twice.
        break;
      }
  }
  return mixes;
}

std::vector<int> MixReferences::ProgramsOf(const std::vector<int>& mixRows) const {
  std::set<int> rows;
  for (int m : mixRows) {
    const MyMixItem* mix = library_.Mixes().at(m);
    if (!mix) continue;
    for (const qs::UserChannel& u : qs::UserChannels(mix->GetMix())) {
      const int row = int(qs::ProgramIndex(qs::BankOfMix(std::size_t(m)), u.slot));
      // A slot past the end of the program list plays no item. The set drops duplicates and keeps
      // the rows ascending.
      if (row < library_.Programs().Count()) rows.insert(row);
    }
  }
  return {rows.begin(), rows.end()};
}

MixReferences::Report MixReferences::DisableUsersOf(const std::vector<int>& programRows) {
  const std::set<int> gone(programRows.begin(), programRows.end());
  Report report;
  for (int m = 0; m < library_.Mixes().Count(); ++m) {
    MyMixItem* mix = library_.Mixes().at(m);
    // Working on a copy leaves the live record unchanged, so WriteMix can still take the old bytes
    // from it.
    std::vector<std::uint8_t> after(mix->GetMix(), mix->GetMix() + qs::kMixSize);
    int disabled = 0;
    for (const qs::UserChannel& u : qs::UserChannels(after.data()))
      if (gone.count(int(qs::ProgramIndex(qs::BankOfMix(std::size_t(m)), u.slot)))) {
        qs::DisableChannel(after.data(), u.channel);
        ++disabled;
      }
    if (disabled == 0) continue;
    WriteMix(mix, after);
    report.disabled += disabled;
    ++report.mixes;
  }
  if (report.disabled > 0) emit repointed(report);
  return report;
}

bool MixReferences::Watches(const ItemList& list, int firstRow) const {
  if (&list != &library_.Programs()) return false;
  for (int m = 0; m < library_.Mixes().Count(); ++m) {
    const std::size_t bank = qs::BankOfMix(std::size_t(m));
    for (const qs::UserChannel& u : qs::UserChannels(library_.Mixes().at(m)->GetMix())) {
      // With firstRow 5 and 8 programs, a channel on row 6 returns true, one on row 3 or 8 does
      // not.
      const std::size_t row = qs::ProgramIndex(bank, u.slot);
      if (row >= std::size_t(firstRow) && row < std::size_t(list.Count())) return true;
    }
  }
  return false;
}

void MixReferences::OrderChanged(ItemList& list, const std::vector<const LibraryItem*>& before,
                                 const std::vector<const LibraryItem*>& standIns) {
  std::unordered_map<const LibraryItem*, std::ptrdiff_t> now;
  now.reserve(std::size_t(list.Count()));
  for (int r = 0; r < list.Count(); ++r) now.emplace(list.At(r), r);
  // moved[i] is the new row of the item that was at i, or -1. Going from A, B, C to A, C gives 0,
  // -1, 1; if C stands in for B, it gives 0, 1, 1.
  std::vector<std::ptrdiff_t> moved(before.size(), -1);
  for (std::size_t i = 0; i < before.size(); ++i)
    if (auto it = now.find(before[i]); it != now.end())
      moved[i] = it->second;
    else if (i < standIns.size() && standIns[i])
      if (auto in = now.find(standIns[i]); in != now.end()) moved[i] = in->second;

  Report report;
  for (int m = 0; m < library_.Mixes().Count(); ++m) {
    MyMixItem* mix = library_.Mixes().at(m);
    std::vector<std::uint8_t> after(mix->GetMix(), mix->GetMix() + qs::kMixSize);
    const qs::Repointing r = qs::Repoint(after.data(), std::size_t(m), moved, orphans_);
    if (!r.Any()) continue;
    report.channels += r.channels;
    report.disabled += r.disabled;
    report.kept += r.kept;
    // A mix whose channels were merely kept adds to the report's kept count but is neither written
    // nor counted in mixes.
    if (r.channels + r.disabled > 0) {
      ++report.mixes;
      WriteMix(mix, after);
    }
  }
  if (report.channels + report.disabled + report.kept > 0) emit repointed(report);
}

void MixReferences::WriteMix(MyMixItem* mix, const std::vector<std::uint8_t>& after) {
  std::uint8_t* record = mix->GetMix();
  // Taken before the memcpy, since the history needs both states.
  const std::vector<std::uint8_t> before(record, record + qs::kMixSize);
  std::memcpy(record, after.data(), qs::kMixSize);
  // Without this the open sessions would keep the old base, and the next edit's undo step would
  // include this change too.
  mix->TakeSnapshot();
  mix->RecordsReplaced();
  if (LibraryHistory* history = library_.History())
    history->RecordEdited(*mix, qs::RecordKind::Mix, before, after, nullptr);
  library_.Mixes().ItemModified(mix);
}

QString MixReferences::Text(const Report& r) {
  auto counted = [](int n, const char* one, const char* many) {
    return QString("%1 %2").arg(n).arg(n == 1 ? one : many);
  };
  QStringList parts;
  if (r.channels > 0)
    parts << counted(r.channels, "channel", "channels") + " of " + counted(r.mixes, "mix", "mixes") +
                 " re-pointed";
  // The mixes are named once, in the first part: with no channel re-pointed, 2 disabled in 1 mix
  // give "2 channels of 1 mix disabled".
  if (r.disabled > 0)
    parts << counted(r.disabled, "channel", "channels") + (r.channels > 0 ? "" : " of " + counted(r.mixes, "mix", "mixes")) +
                 " disabled";
  if (r.kept > 0) parts << counted(r.kept, "channel", "channels") + " left on a slot whose program went";
  return parts.join("; ");
}
