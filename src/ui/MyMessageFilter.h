#pragma once
// The secondary-click filter that editor windows install: a secondary-button press on
// any widget of the window reaches the window's handler as 'msdo' (the widget aimed at
// and the point in its coordinates) in place of the click. Primary clicks pass
// unchanged.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QWidget;

class MyMessageFilter : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(QWidget* target, QPoint where)>;
  // Watches window and every widget it holds, now and later; owned by window.
  MyMessageFilter(QWidget* window, Handler handler);
  ~MyMessageFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  Handler handler_;
};
