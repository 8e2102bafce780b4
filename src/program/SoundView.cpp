/*
 * Reads take the session's record directly at the view's offset, and writes pass the same offset
 * to the session, so one set of methods serves a block anywhere in the program.
 */
#include "program/SoundView.h"

#include <QLabel>

#include "controls/StateColours.h"
#include "data/edit/EditSession.h"
#include "data/layout/FieldAccess.h"

SoundView::SoundView(qs::EditSession* session, std::size_t offset, QWidget* parent)
    : QWidget(parent), session_(session), offset_(offset) {}

const std::uint8_t* SoundView::Block() const { return session_->Record() + offset_; }

void SoundView::Put(const qs::Field& f, int value) const { session_->Put(f, offset_, value); }
void SoundView::Set(const qs::Field& f, int value) const { session_->Set(f, offset_, value); }
void SoundView::SetStored(const qs::Field& f, unsigned stored) const {
  session_->SetStored(f, offset_, stored);
}

int SoundView::SampleGroup() const { return qs::GetDisplay(Block(), SampleRow(false)); }
int SoundView::SampleNumber() const { return qs::GetDisplay(Block(), SampleRow(true)); }

void SoundView::SetSample(int group, int number, const QString& text) {
  // A negative group or number changes neither the display nor the record.
  if (group < 0 || number < 0) return;
  if (QLabel* display = SampleDisplay()) {
    QPalette p = display->palette();
    p.setColor(QPalette::WindowText, number == 0 ? kOffColour : QColor(0, 0, 0));
    display->setPalette(p);
    display->setText(text);
  }
  // Group and number both go straight into the record before the single Commit, so the session is
  // never told of a new group with the old number.
  std::uint8_t* block = session_->Record() + offset_;
  qs::SetDisplay(block, SampleRow(false), group);
  qs::SetDisplay(block, SampleRow(true), number);
  session_->Commit();
}
