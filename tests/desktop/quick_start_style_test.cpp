// What the start leaves for later must look as it did: the menu bar's overflow button,
// whose icon is made when first drawn, and the window icon, decoded on a thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>
#include <memory>

#include "app/AppIdentity.h"
#include "app/QuickStartStyle.h"

namespace {

QImage ExtensionIcon(QStyle& style, int size) {
  return style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(size, size).toImage();
}

TEST(QuickStartStyle, TheMenuBarsOverflowButtonShowsTheStylesIcon) {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  QApplication::setStyle(new QuickStartStyle("Fusion"));
  QMainWindow window;
  for (const char* title : {"&File", "&Edit", "&Select", "&Programs", "&Mixes", "&Settings", "&Help"})
    window.menuBar()->addMenu(title);
  window.resize(120, 200);  // too narrow for its menus
  window.show();
  QCoreApplication::processEvents();
  auto* button = window.menuBar()->findChild<QToolButton*>("qt_menubar_ext_button");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible());
  for (int size : {16, 32}) {
    const QImage shown = button->icon().pixmap(size, size).toImage();
    ASSERT_FALSE(shown.isNull()) << size;
    EXPECT_EQ(shown, ExtensionIcon(*fusion, size)) << size;
  }
  // The grabbed button carries the drawn arrow: not one flat colour.
  const QImage drawn = button->grab().toImage();
  bool varied = false;
  for (int y = 0; y < drawn.height() && !varied; ++y)
    for (int x = 0; x < drawn.width() && !varied; ++x) varied = drawn.pixel(x, y) != drawn.pixel(0, 0);
  EXPECT_TRUE(varied);
}

TEST(QuickStartStyle, TheWindowIconArrivesOnceDecoded) {
  QGuiApplication::setWindowIcon(QIcon());
  ApplyApplicationIcon();
  QElapsedTimer clock;
  clock.start();
  while (QGuiApplication::windowIcon().isNull() && clock.elapsed() < 10000) QCoreApplication::processEvents();
  const QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes().size(), 6);
  EXPECT_EQ(icon.pixmap(64, 64).toImage(), ApplicationIcon().pixmap(64, 64).toImage());
}

}  // namespace
