#include "library/LibraryItem.h"

#include <QWidget>

#include "library/ItemList.h"

void LibraryItem::SetDisplayedText(const QString& text) {
  text_ = text;
  if (list_) list_->ItemTextChanged(this);
}

void LibraryItem::MarkModified() {
  if (list_) list_->ItemModified(this);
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
