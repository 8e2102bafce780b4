#include "controls/TextControl.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <cerrno>
#include <climits>
#include <cstdlib>

long ScanNumber(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(bytes.constData(), &end, 10);
  if (end == bytes.constData()) return 0;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return n;
}

TextControl::TextControl(const QString& label, int divider, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label, this)), edit_(new QLineEdit(this)) {
  divider_ = divider >= 0 ? divider
                          : (label.isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(label) + 4);
  // Shown with the control; hidden when there is no label. (Showing it here would size
  // it from its text, which its geometry replaces anyway.)
  if (label.isEmpty()) label_->hide();
  edit_->setTextMargins(1, 0, 1, 0);
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::returnPressed, this, &TextControl::Commit);
}

QString TextControl::Text() const { return edit_->text(); }

void TextControl::SetText(const QString& text) { edit_->setText(text); }

long TextControl::Number() const { return ScanNumber(edit_->text()); }

void TextControl::Commit() {
  edit_->setModified(false);
  emit Committed(this);
}

bool TextControl::eventFilter(QObject* watched, QEvent* event) {
  // A pop-up (the field's own context menu) takes the focus only for a moment.
  if (watched == edit_ && event->type() == QEvent::FocusOut && edit_->isModified() &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
    Commit();
  return QWidget::eventFilter(watched, event);
}

void TextControl::resizeEvent(QResizeEvent*) {
  label_->setGeometry(0, 0, divider_, height());
  edit_->setGeometry(divider_, 0, width() - divider_, height());
}
