#pragma once
// A label for a name that may be wider than its place (a drum column's sample): it
// draws the name cut short with "…" and shows the whole name as its tooltip.
#include <QLabel>

class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // The text as drawn.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
};
