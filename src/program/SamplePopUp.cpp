/*
 * Turns a sample bank list into a menu of groups and samples, and translates a stored group and
 * number into a label or a menu item. ReadSamplePopUp picks the file by code, reads and trims the
 * list, fills the card groups and hands the list to a ListPopUp with a function that builds the
 * menu through CreatePopUp. SampleName and SampleItem rely on the order CreatePopUp uses, with
 * "OFF" at position 0, so the three must change together.
 */
#include "program/SamplePopUp.h"

#include <QFile>
#include <algorithm>

#include "ui/DataFiles.h"
#include "ui/Mnemonics.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"

using qs::operator""_4cc;

namespace {

QString& Folder() {
  static QString folder;
  return folder;
}

// Sample number 0 is "OFF"; the field holds the rest.
std::size_t SamplesAGroup() {
  // The limit comes from the drum row but is applied to keyboard groups too.
  return std::size_t(qs::RangeOf(*qs::FindByName(qs::kDrum, "Drum", "Sample number")).max);
}

int GroupsOf(const char* section, const qs::Layout& layout) {
  // Groups count from 0, so a largest group of 63 means 64 groups.
  return qs::RangeOf(*qs::FindByName(layout, section, "Sample group")).max + 1;
}

}  // namespace

void SetSampleBankFolder(const QString& folder) { Folder() = folder; }

std::unique_ptr<QMenu> CreatePopUp(const qs::BankList& list, int groups) {
  auto popup = std::make_unique<QMenu>();
  // A negative count is raised to 0 before the cast, which would otherwise make it huge.
  const std::size_t n = std::min(list.groups.size(), std::size_t(std::max(groups, 0)));
  for (std::size_t g = 0; g < n; ++g) {
    const qs::BankGroup& group = list.groups[g];
    QMenu* sub = popup->addMenu(mnemonics::Escaped(QString::fromLatin1(group.name)));
    sub->addAction("OFF")->setData(int(g));
    const std::size_t samples = std::min(group.entries.size(), SamplesAGroup());
    for (std::size_t i = 0; i < samples; ++i)
      sub->addAction(mnemonics::Escaped(QString::fromLatin1(group.entries[i])))->setData(int(g));
  }
  return popup;
}

std::unique_ptr<ListPopUp> ReadSamplePopUp(long which) {
  const char* name = nullptr;
  int groups = 0;
  if (which == long("popk"_4cc)) {
    name = kKeyboardSampleFile;
    groups = GroupsOf("Sound", qs::kKeyboardSound);
  } else if (which == long("popd"_4cc)) {
    name = kDrumSampleFile;
    groups = GroupsOf("Drum", qs::kDrum);
  } else {
    return nullptr;
  }
  const QString path = Folder().isEmpty() ? DataFilePath(name) : Folder() + "/" + name;
  if (path.isEmpty()) return nullptr;
  QFile file(path);
  // Opened only to learn whether the file can be read; ReadBankListFile then opens it again by its
  // path.
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  file.close();
  // Only the groups the record can address are kept: the names come from this list.
  qs::BankList list = qs::ReadBankListFile(path.toStdString());
  if (list.groups.size() > std::size_t(groups)) list.groups.resize(std::size_t(groups));
  AddCardEntries(list);
  const char* object = which == long("popk"_4cc) ? "KeyboardSamplePopUp" : "DrumSamplePopUp";
  // The function runs later, so it captures by value; object points to a string literal and stays
  // valid.
  return std::make_unique<ListPopUp>(std::move(list), [groups, object](const qs::BankList& list) {
    auto popup = CreatePopUp(list, groups);
    popup->setObjectName(object);
    return popup;
  });
}

// Item 0 of a group is "OFF"; item i is the group's entry i - 1, as in the menu.
std::optional<QString> SampleName(const qs::BankList& list, int group, int sample) {
  if (group < 0 || std::size_t(group) >= list.groups.size()) return std::nullopt;
  const qs::BankGroup& g = list.groups[std::size_t(group)];
  const std::size_t samples = std::min(g.entries.size(), SamplesAGroup());
  // The upper bound is inclusive because "OFF" takes position 0: with 3 entries, 3 is valid and
  // gives entries[2], while 4 gives nothing.
  if (sample < 0 || std::size_t(sample) > samples) return std::nullopt;
  if (sample == 0) return QString("OFF");
  return QString::fromLatin1(g.entries[std::size_t(sample) - 1]);
}

void AddCardEntries(qs::BankList& list) {
  for (qs::BankGroup& g : list.groups) {
    // The search is pinned to position 0, so "Card" must begin the name. Groups that already have
    // entries are left alone, which makes a second call harmless.
    if (!g.entries.empty() || g.name.rfind("Card", 0) != 0) continue;
    for (std::size_t n = 1; n <= SamplesAGroup(); ++n) g.entries.push_back(g.name + " #" + std::to_string(n));
  }
}

QString SampleLabel(const qs::BankList& list, int group, int sample) {
  if (const std::optional<QString> name = SampleName(list, group, sample)) return *name;
  return QString("Group %1 #%2").arg(group).arg(sample);
}

QAction* SampleItem(QMenu* popup, int group, int sample) {
  if (!popup || group < 0 || sample < 0) return nullptr;
  const QList<QAction*> groups = popup->actions();
  // The group's place in the menu is its number, so the bound is checked before indexing.
  if (group >= groups.size() || !groups[group]->menu()) return nullptr;
  const QList<QAction*> items = groups[group]->menu()->actions();
  return sample < items.size() ? items[sample] : nullptr;
}
