#include "library/MyGlobalItem.h"

#include "data/Constante.h"
#include "global/GlobalWindow.h"
#include "library/WindowCascade.h"

MyGlobalItem::MyGlobalItem(std::optional<RecordBytes> global, int number)
    : global_(MakeRecord(std::move(global), qs::kGlobalSize)) {
  SetDisplayedText(QString("Global %1").arg(number));
}

MyGlobalItem::~MyGlobalItem() {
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
