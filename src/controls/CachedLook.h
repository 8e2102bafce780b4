#pragma once
// Editors show hundreds of knobs, check boxes and menu buttons that look alike. Each
// distinct look (what the caller names, plus size, font, style and pixel ratio) is
// drawn once into a pixmap kept in the application's pixmap cache; every other copy is
// drawn from its pixels.
#include <QCheckBox>
#include <QGroupBox>
#include <QPixmap>
#include <QRadioButton>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>

class QPainter;
class QStyleOption;

// The pixmap of `look` at `size` for `widget`, drawn by `draw` (onto a transparent
// pixmap whose top left is the widget's 0,0) when the cache has no such entry.
QPixmap CachedLook(const QWidget* widget, QSize size, const QString& look,
                   const std::function<void(QPainter*)>& draw);

// What a style option adds to a look: its state, palette and direction.
QString LookOf(const QStyleOption& option);

// Paints a button (check box, radio button, push button) of the style's `element`
// from the cache.
void PaintButtonLook(QWidget* button, const QStyleOptionButton& option, QStyle::ControlElement element);

// A button of the style's `Element` drawn from the cache; otherwise the button it is.
template <class Button, QStyle::ControlElement Element>
class CachedButton : public Button {
 public:
  using Button::Button;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStyleOptionButton option;
    this->initStyleOption(&option);
    PaintButtonLook(this, option, Element);
  }
};

using CheckCell = CachedButton<QCheckBox, QStyle::CE_CheckBox>;
using RadioCell = CachedButton<QRadioButton, QStyle::CE_RadioButton>;

// A group box whose frame and title are drawn from the cache.
class GroupFrame : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
