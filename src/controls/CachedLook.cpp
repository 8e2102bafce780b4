/*
 * Turns painting into a cache lookup: a painter puts what its drawing depends on into a text key,
 * CachedLook adds what it reads from the widget, and the style draws only on a miss. Whatever a
 * draw function reads must be in the key, or one widget shows another's pixels.
 */
#include "controls/CachedLook.h"

#include <QHashFunctions>
#include <QPainter>
#include <QPixmapCache>
#include <QStringBuilder>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

QPixmap CachedLook(const QWidget* widget, QSize size, const QString& look,
                   const std::function<void(QPainter*)>& draw) {
  const qreal dpr = widget->devicePixelRatioF();
  const QString key = look % u'|' % QString::number(size.width()) % u'x' % QString::number(size.height()) %
                      u'|' % QString::number(qHash(widget->font()), 36) % u'|' % QString::number(dpr) % u'|' %
                      widget->style()->name();
  QPixmap pixels;
  if (QPixmapCache::find(key, &pixels)) return pixels;
  // The pixmap is sized in device pixels: 40 by 20 at ratio 1.5 makes 60 by 30. Setting the ratio
  // lets draw keep to widget coordinates.
  pixels = QPixmap(size * dpr);
  pixels.setDevicePixelRatio(dpr);
  pixels.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the pixmap is handed to the cache.
    QPainter p(&pixels);
    p.setFont(widget->font());
    draw(&p);
  }
  QPixmapCache::insert(key, pixels);
  return pixels;
}

// Only the rect's origin is taken; CachedLook adds the widget's size itself.
QString LookOf(const QStyleOption& option) {
  return QString::number(uint(option.state), 36) % u'|' % QString::number(option.palette.cacheKey(), 36) % u'|' %
         QString::number(int(option.direction)) % u'|' % QString::number(option.rect.x()) % u',' %
         QString::number(option.rect.y());
}

void PaintButtonLook(QWidget* button, const QStyleOptionButton& option, QStyle::ControlElement element) {
  const QPixmap look = CachedLook(button, button->size(),
                                  u"button|" % QString::number(int(element)) % u'|' % LookOf(option) % u'|' %
                                      QString::number(int(option.features)) % u'|' % option.text,
                                  [&](QPainter* p) { button->style()->drawControl(element, &option, p, button); });
  QPainter(button).drawPixmap(0, 0, look);
}

void GroupFrame::paintEvent(QPaintEvent*) {
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  const QPixmap look = CachedLook(
      this, size(), u"group|" % LookOf(option) % u'|' % QString::number(int(option.subControls)) % u'|' % option.text,
      [&](QPainter* p) { style()->drawComplexControl(QStyle::CC_GroupBox, &option, p, this); });
  QPainter(this).drawPixmap(0, 0, look);
}
