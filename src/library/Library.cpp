#include "library/Library.h"

#include "data/Constante.h"
#include "library/core/BankFile.h"

Library::Library(QObject* parent)
    : QObject(parent), programs_(this), mixes_(this), globals_(this) {}

Library::~Library() = default;

MyProgramItem* Library::NewProgram() {
  return programs_.Append(
      std::make_unique<MyProgramItem>(std::nullopt, std::nullopt, MyProgramItem::kProgram));
}

MyProgramItem* Library::NewEffect() {
  return programs_.Append(
      std::make_unique<MyProgramItem>(std::nullopt, std::nullopt, MyProgramItem::kEffect));
}

MyMixItem* Library::NewMix() { return mixes_.Append(std::make_unique<MyMixItem>()); }

MyGlobalItem* Library::NewGlobal(std::optional<RecordBytes> global) {
  return globals_.Append(std::make_unique<MyGlobalItem>(std::move(global), globals_.Count() + 1));
}

void Library::LoadSyx(const std::uint8_t* data, std::size_t size) {
  std::vector<std::unique_ptr<MyProgramItem>> loaded;
  std::vector<std::unique_ptr<LibraryItem>> mixes;
  for (qs::BankMessage& m : qs::ReadBankFile(data, size)) {
    const std::size_t n = m.number;
    switch (m.opcode) {
      case qs::kOpProgramDump:
        if (n < loaded.size())
          loaded[n]->JoinProgram(std::move(m.record));
        else
          loaded.push_back(std::make_unique<MyProgramItem>(std::move(m.record), std::nullopt,
                                                           MyProgramItem::kProgram));
        break;
      case qs::kOpEffectDump:
        if (n < loaded.size())
          loaded[n]->JoinEffect(std::move(m.record));
        else
          loaded.push_back(std::make_unique<MyProgramItem>(std::nullopt, std::move(m.record),
                                                           MyProgramItem::kEffect));
        break;
      case qs::kOpGlobalDump:
        NewGlobal(std::move(m.record));
        break;
      case qs::kOpMixDump:
        mixes.push_back(std::make_unique<MyMixItem>(std::move(m.record)));
        break;
      default:
        break;
    }
  }
  mixes_.Append(std::move(mixes));
  std::vector<std::unique_ptr<LibraryItem>> programs;
  programs.reserve(loaded.size());
  for (auto& p : loaded) programs.push_back(std::move(p));
  programs_.Append(std::move(programs));
}

namespace {
qs::BankContents Contents(const Library& lib) {
  qs::BankContents c;
  const auto& programs = lib.Programs();
  c.programs.reserve(std::size_t(programs.Count()));
  for (int i = 0; i < programs.Count(); ++i)
    c.programs.push_back({programs.at(i)->GetProgram(), programs.at(i)->GetEffect()});
  for (int i = 0; i < lib.Mixes().Count(); ++i) c.mixes.push_back(lib.Mixes().at(i)->GetMix());
  for (int i = 0; i < lib.Globals().Count(); ++i)
    c.globals.push_back(lib.Globals().at(i)->GetGlobal());
  return c;
}
}  // namespace

std::vector<std::uint8_t> Library::SaveSyx() const {
  return qs::WriteBankFile(Contents(*this), qs::BankLayout::Standard);
}

std::vector<std::uint8_t> Library::SaveAll() const {
  return qs::WriteBankFile(Contents(*this), qs::BankLayout::All);
}

std::string Library::SaveProgName() const {
  std::vector<std::string> names;
  for (int i = 0; i < programs_.Count(); ++i)
    names.push_back(programs_.at(i)->Name().toStdString());
  return qs::WriteNameList(names);
}

std::string Library::SaveMixName() const {
  std::vector<std::string> names;
  for (int i = 0; i < mixes_.Count(); ++i) names.push_back(mixes_.at(i)->Text().toStdString());
  return qs::WriteNameList(names);
}
