/*
 * Lets a knob's value be typed in the words the knob itself shows. Opening reuses or creates a
 * line edit in the knob's window; Enter searches the knob's range for a matching text, then hands
 * the value to the knob or stays open. An accepted value, Escape and loss of focus share one
 * closing step, guarded by a flag.
 */
#include "controls/PotTyping.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "controls/Pot.h"
#include "controls/ValueReadout.h"

namespace {

constexpr char kName[] = "PotTyping";

QString Normal(QString s) {
  s = s.toLower();
  s.remove(' ');
  if (s.startsWith('+')) s.remove(0, 1);
  return s;
}

// The text without a unit after its number ("450ms" -> "450").
QString WithoutUnit(const QString& s) {
  int end = int(s.size());
  while (end > 0 && s[end - 1].isLetter()) --end;
  // The digit test keeps plain words whole: "Prog" loses all its letters in the loop, so end is 0
  // and the full text returns.
  return end > 0 && s[end - 1].isDigit() ? s.left(end) : s;
}

}  // namespace

std::optional<int> ParseShownValue(const QString& typed, int minimum, int maximum,
                                   const std::function<QString(int)>& shown) {
  const QString t = Normal(typed);
  if (t.isEmpty()) return std::nullopt;
  // Tries each value from the bottom, so the lowest wins when several share a text. Typed "+ 5"
  // becomes "5" and matches the value shown as "+5".
  for (int v = minimum; v <= maximum; ++v) {
    const QString s = Normal(shown(v));
    if (s == t || WithoutUnit(s) == t) return v;
  }
  return std::nullopt;
}

PotTyping::PotTyping(BPot* pot) : QLineEdit(pot->window()), pot_(pot) {
  setObjectName(kName);
  setProperty("pot", QVariant::fromValue(static_cast<QObject*>(pot)));
  setText(pot->ValueText());
  selectAll();
  connect(this, &QLineEdit::returnPressed, this, &PotTyping::Commit);
}

PotTyping* PotTyping::Of(const BPot* pot) {
  // A closed field remains a child until its deferred deletion runs, so closing ones are skipped.
  for (PotTyping* t : pot->window()->findChildren<PotTyping*>(kName, Qt::FindDirectChildrenOnly))
    if (t->pot_ == pot && !t->closing_) return t;
  return nullptr;
}

PotTyping* PotTyping::Open(BPot* pot) {
  if (PotTyping* open = Of(pot)) return open;
  auto* field = new PotTyping(pot);
  QString widest;
  int lo = 0, hi = 0;
  pot->GetValueRange(&lo, &hi);
  for (const QString& s : {pot->ValueTextOf(lo), pot->ValueTextOf(hi), pot->ValueText()})
    if (s.size() > widest.size()) widest = s;
  const QSize size(std::max(44, field->fontMetrics().horizontalAdvance(widest + "00") + 8),
                   field->sizeHint().height());
  field->setGeometry(value_readout::Place(pot, pot->rect(), size));
  field->show();
  field->raise();
  field->setFocus(Qt::OtherFocusReason);
  return field;
}

void PotTyping::Commit() {
  int lo = 0, hi = 0;
  pot_->GetValueRange(&lo, &hi);
  const auto value = ParseShownValue(text(), lo, hi, [this](int v) { return pot_->ValueTextOf(v); });
  if (!value) {
    // Refused: the field stays open with the range beside it; nothing is stored.
    const QString range = QString("Between %1 and %2").arg(pot_->ValueTextOf(lo), pot_->ValueTextOf(hi));
    setToolTip(range);
    value_readout::Show(this, range, {}, true);
    selectAll();
    return;
  }
  BPot* pot = pot_;
  Close();
  pot->TypeValue(*value);
}

void PotTyping::Close() {
  if (closing_) return;
  // Set before hide(), because hiding the focused field sends a focus-out event that calls Close
  // again.
  closing_ = true;
  hide();
  value_readout::Hide(pot_);
  pot_->setFocus(Qt::OtherFocusReason);
  deleteLater();
}

bool PotTyping::event(QEvent* event) {
  // Escape closes the field, not the window around it.
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Accepting the override makes Qt deliver Escape as an ordinary key press, which keyPressEvent
    // handles.
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void PotTyping::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    Close();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void PotTyping::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The field's context menu takes the focus as a pop-up, and the field must survive that.
  if (event->reason() != Qt::PopupFocusReason) Close();
}
