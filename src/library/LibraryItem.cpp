#include "library/LibraryItem.h"

#include <QWidget>

#include <algorithm>

#include "library/ItemList.h"
#include "library/LibraryUndo.h"

void LibraryItem::SetDisplayedText(const QString& text) {
  text_ = text;
  if (list_) list_->ItemTextChanged(this);
}

void LibraryItem::MarkModified() {
  if (!list_) return;
  // Each record that differs from its snapshot becomes an undo step.
  for (std::size_t k = 0; k < snapshots_.size(); ++k) {
    const auto kind = qs::RecordKind(int(k));
    const std::uint8_t* now = RecordOf(kind);
    std::optional<RecordBytes>& base = snapshots_[k];
    if (!now || !base || base->size() != qs::RecordSize(kind)) continue;
    if (std::equal(base->begin(), base->end(), now)) continue;
    RecordBytes after(now, now + base->size());
    RecordEdited(*this, kind, *base, after);
    base = std::move(after);
  }
  list_->ItemModified(this);
}

LibraryItem::State LibraryItem::Capture() {
  State s{text_, 0, {}};
  for (std::size_t k = 0; k < s.records.size(); ++k) {
    const auto kind = qs::RecordKind(int(k));
    if (const std::uint8_t* r = RecordOf(kind)) s.records[k] = RecordBytes(r, r + qs::RecordSize(kind));
  }
  return s;
}

void LibraryItem::TakeSnapshot() {
  for (std::size_t k = 0; k < snapshots_.size(); ++k) {
    const auto kind = qs::RecordKind(int(k));
    const std::uint8_t* r = RecordOf(kind);
    if (r)
      snapshots_[k] = RecordBytes(r, r + qs::RecordSize(kind));
    else
      snapshots_[k].reset();
  }
}

RecordBytes MakeRecord(std::optional<RecordBytes> given, std::size_t size) {
  RecordBytes r = given ? std::move(*given) : RecordBytes();
  r.resize(size, 0);
  return r;
}

void BringForward(QWidget* window) {
  if (!window) return;
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

QByteArray RecordName(const QString& name) {
  QByteArray out = name.left(10).toLatin1();
  for (char& c : out)
    if (std::uint8_t(c) < 32 || std::uint8_t(c) > 159) c = '?';
  return out;
}
