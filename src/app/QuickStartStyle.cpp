/*
 * Wraps a style chosen by name and puts off loading the icons of the two toolbar extension
 * buttons. For these it returns an icon that holds only the request; the first call that needs its
 * pixels or sizes puts that request to the base style and keeps the result.
 */
#include "app/QuickStartStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QWidget>
#include <QPointer>
#include <optional>

namespace {

// An icon that asks the style for itself the first time it is drawn or measured.
class DeferredIcon : public QIconEngine {
 public:
  DeferredIcon(QPointer<QStyle> style, QStyle::StandardPixmap which, QPointer<QWidget> widget)
      : style_(style), which_(which), widget_(widget) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // The style's own icon, which is there.
  bool isNull() override { return false; }
  // The copy takes the request, not an icon already loaded, so it asks the style again on first
  // use.
  QIconEngine* clone() const override { return new DeferredIcon(style_, which_, widget_); }
  QString key() const override { return QStringLiteral("DeferredIcon"); }

 private:
  const QIcon& Icon() {
    // If the style is gone by now, an empty icon is kept and not retried.
    if (!icon_) icon_ = style_ ? style_->standardIcon(which_, nullptr, widget_) : QIcon();
    return *icon_;
  }

  // Guarded, since the icon can outlive the style or the widget; either then reads as null.
  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  QPointer<QWidget> widget_;
  std::optional<QIcon> icon_;
};

}  // namespace

QuickStartStyle::QuickStartStyle(const QString& key) : QProxyStyle(key) {}

QIcon QuickStartStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  if (!option && (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton))
    return QIcon(new DeferredIcon(baseStyle(), icon, const_cast<QWidget*>(widget)));
  return QProxyStyle::standardIcon(icon, option, widget);
}
