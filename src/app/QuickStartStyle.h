#pragma once
// The application's style as Qt chose it, but for the icon of the menu bar's overflow
// button, made when the button is first drawn. Qt makes that icon with the menu bar,
// from PNGs read through an image reader that loads every image plugin to ask it
// whether it reads PNG: some 2 ms of every start, for a button seldom shown.
#include <QProxyStyle>

class QuickStartStyle : public QProxyStyle {
 public:
  // key: the style to show, by its name (QStyle::name()).
  explicit QuickStartStyle(const QString& key);
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};
