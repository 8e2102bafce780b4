#include "library/MyGlobalItem.h"

#include "data/Constante.h"
#include "controls/DirectEdit.h"
#include "global/GlobalWindow.h"
#include "library/WindowCascade.h"

MyGlobalItem::MyGlobalItem(std::optional<RecordBytes> global, int number)
    : global_(MakeRecord(std::move(global), qs::kGlobalSize)) {
  SetDisplayedText(QString("Global %1").arg(number));
}

MyGlobalItem::~MyGlobalItem() { CloseEditors(); }

void MyGlobalItem::CloseEditors() {
  if (!window_) return;
  GlobalWindow* w = window_;
  window_.clear();
  delete w;
  --CurrentEditGlobal;
}

void MyGlobalItem::Edit() {
  if (window_) {
    BringForward(window_);
    return;
  }
  if (CurrentEditGlobal.load() >= kMaxEditGlobal) return;
  TakeSnapshot();
  window_ = new GlobalWindow(this, global_.data());
  window_->setWindowTitle(Text());
  PlaceCascaded(window_);
  window_->show();
  ++CurrentEditGlobal;
}

GlobalWindow* MyGlobalItem::GetWindow() const { return window_.data(); }

void MyGlobalItem::CloseEdit() {
  if (!window_) return;
  window_.clear();
  --CurrentEditGlobal;
}

std::uint8_t* MyGlobalItem::RecordOf(qs::RecordKind kind) {
  return kind == qs::RecordKind::Global ? global_.data() : nullptr;
}

void MyGlobalItem::Restore(const State& state) {
  if (const auto& g = state.records[std::size_t(qs::RecordKind::Global)]; g && g->size() == global_.size())
    std::copy(g->begin(), g->end(), global_.begin());
  SetDisplayedText(state.text);
  if (window_) window_->setWindowTitle(state.text);
  RecordsReplaced();
}

void MyGlobalItem::RecordsReplaced() {
  if (window_) window_->Direct()->RecordReplaced();
}
