/*
 * Keeps a mix record together with the name shown for it. SetText writes both, whereas Restore
 * copies the bytes back in place and sets the captured text directly, so pointers held by editors
 * stay valid.
 */
#include "library/MyMixItem.h"

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SynthLink.h"
#include "data/SysExCatalogue.h"

MyMixItem::MyMixItem(std::optional<RecordBytes> mix) : mix_(MakeRecord(mix, qs::kMixSize)) {
  if (mix) {
    char name[qs::kNameLength + 1] = {};
    qs::LireNomMix(mix_.data(), name);
    SetText(QString::fromLatin1(name));
  } else {
    SetText(QStringLiteral("New Mix"));
  }
}

MyMixItem::~MyMixItem() { Withdraw(); }

void MyMixItem::SetText(const QString& name) {
  // For "Warm Strings" the record gets "Warm Strin" while the list shows the full name.
  qs::EcrireNomMix(mix_.data(), RecordName(name).constData());
  SetDisplayedText(name);
}

int MyMixItem::SendMixNow(qs::SynthLink* link) {
  if (!link) return -1;
  return link->SendSysExToQS(qs::BuildMixDump(qs::kMixEditBuffer, mix_.data()).data());
}

std::uint8_t* MyMixItem::RecordOf(qs::RecordKind kind) {
  return kind == qs::RecordKind::Mix ? mix_.data() : nullptr;
}

void MyMixItem::Restore(const State& state) {
  if (const auto& mix = state.records[std::size_t(qs::RecordKind::Mix)]; mix && mix->size() == mix_.size())
    std::copy(mix->begin(), mix->end(), mix_.begin());
  SetDisplayedText(state.text);
  RecordsReplaced();
}
