#include "library/MyMixItem.h"

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SynthLink.h"
#include "data/SysExCatalogue.h"
#include "controls/DirectEdit.h"
#include "library/ItemLink.h"
#include "library/WindowCascade.h"
#include "mix/MixWindow.h"

MyMixItem::MyMixItem(std::optional<RecordBytes> mix) : mix_(MakeRecord(mix, qs::kMixSize)) {
  if (mix) {
    char name[qs::kNameLength + 1] = {};
    qs::LireNomMix(mix_.data(), name);
    SetText(QString::fromLatin1(name));
  } else {
    SetText(QStringLiteral("New Mix"));
  }
}

MyMixItem::~MyMixItem() { CloseEditors(); }

void MyMixItem::CloseEditors() {
  if (!window_) return;
  MixWindow* w = window_;
  window_.clear();
  delete w;
  --CurrentEditMix;
}

void MyMixItem::SetText(const QString& name) {
  qs::EcrireNomMix(mix_.data(), RecordName(name).constData());
  SetDisplayedText(name);
  if (window_) window_->setWindowTitle(name);
}

void MyMixItem::Edit() {
  if (window_) {
    BringForward(window_);
    return;
  }
  if (CurrentEditMix.load() >= kMaxEditMix) return;
  TakeSnapshot();
  window_ = new MixWindow(this, mix_.data());
  window_->setWindowTitle(Text());
  PlaceCascaded(window_);
  window_->show();
  ++CurrentEditMix;
}

int MyMixItem::SendMixNow() {
  qs::SynthLink* link = ItemLink();
  if (!link) return -1;
  return link->SendSysExToQS(qs::BuildMixDump(qs::kMixEditBuffer, mix_.data()).data());
}

MixWindow* MyMixItem::GetWindow() const { return window_.data(); }

void MyMixItem::CloseEdit() {
  if (!window_) return;
  window_.clear();
  --CurrentEditMix;
}

std::uint8_t* MyMixItem::RecordOf(qs::RecordKind kind) {
  return kind == qs::RecordKind::Mix ? mix_.data() : nullptr;
}

void MyMixItem::Restore(const State& state) {
  if (const auto& mix = state.records[std::size_t(qs::RecordKind::Mix)]; mix && mix->size() == mix_.size())
    std::copy(mix->begin(), mix->end(), mix_.begin());
  SetDisplayedText(state.text);
  if (window_) window_->setWindowTitle(state.text);
  RecordsReplaced();
}

void MyMixItem::RecordsReplaced() {
  if (window_) window_->Direct()->RecordReplaced();
}
