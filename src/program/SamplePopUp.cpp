#include "program/SamplePopUp.h"

#include <QFile>
#include <algorithm>

#include "app/DataFiles.h"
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
  return std::size_t(qs::RangeOf(*qs::FindByName(qs::kDrum, "Drum", "Sample number")).max);
}

int GroupsOf(const char* section, const qs::Layout& layout) {
  return qs::RangeOf(*qs::FindByName(layout, section, "Sample group")).max + 1;
}

}  // namespace

void SetSampleBankFolder(const QString& folder) { Folder() = folder; }

std::unique_ptr<QMenu> CreatePopUp(const qs::BankList& list, int groups) {
  auto popup = std::make_unique<QMenu>();
  const std::size_t n = std::min(list.groups.size(), std::size_t(std::max(groups, 0)));
  for (std::size_t g = 0; g < n; ++g) {
    const qs::BankGroup& group = list.groups[g];
    QMenu* sub = popup->addMenu(QString::fromLatin1(group.name));
    sub->addAction("OFF")->setData(int(g));
    const std::size_t samples = std::min(group.entries.size(), SamplesAGroup());
    for (std::size_t i = 0; i < samples; ++i)
      sub->addAction(QString::fromLatin1(group.entries[i]))->setData(int(g));
  }
  return popup;
}

std::unique_ptr<QMenu> CreatePopUp(long which) {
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
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  file.close();
  auto popup = CreatePopUp(qs::ReadBankListFile(path.toStdString()), groups);
  popup->setObjectName(which == long("popk"_4cc) ? "KeyboardSamplePopUp" : "DrumSamplePopUp");
  return popup;
}

std::optional<QString> SampleName(const QMenu& popup, int group, int sample) {
  const QList<QAction*> groups = popup.actions();
  if (group < 0 || group >= groups.size() || !groups[group]->menu()) return std::nullopt;
  const QList<QAction*> samples = groups[group]->menu()->actions();
  if (sample < 0 || sample >= samples.size()) return std::nullopt;
  return samples[sample]->text();
}
