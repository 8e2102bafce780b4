/*
 * Drives the LFO, modulation and tracking editors with simulated mouse and key input, then checks
 * what each reports and shows. The LFO and route fixtures build one view from raw stored bytes
 * inside a host window, and the tests read back the messages the host collected, where one edit
 * sends the whole block of fields. The tracking view has no such host: its test puts it in a plain
 * window and spies on its signals, which carry the number of the point or menu item.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <QCheckBox>
#include <QImage>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "keyboard/EditorHost.h"
#include "program/LFOView.h"
#include "program/ModulationView.h"
#include "program/TrackingView.h"
#include "controls/ValueReadout.h"

namespace {

using qs::operator""_4cc;

// A picture whose frame w is filled with the grey w * 30.
QImage Frames() {
  // The image starts uninitialised, and the loops fill all 480 x 60 pixels. The greys run from 0
  // to 210 in steps of 30, so one pixel is enough to tell which frame is drawn.
  QImage image(480, 60, QImage::Format_RGB32);
  for (int w = 0; w < 8; ++w)
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) image.setPixel(60 * w + x, y, qRgb(30 * w, 30 * w, 30 * w));
  return image;
}

struct Lfo : EditorHost {
  // The bytes are curve, speed, delay, wheel, aftertouch, level and trigger; the type travels
  // separately, yet leads the message.
  Lfo(std::array<std::uint8_t, 7> v, qs::FourCC type, const QImage* picture) {
    view = new LFOView(QPoint(5, 5), v, type, picture, window.get());
    Show(view);
  }
  LFOView* view;
};

TEST(LFOViewTest, ClicksOnThePictureStepThroughTheWavesAndShowTheirFrames) {
  const QImage picture = Frames();
  Lfo lfo({5, 10, 20, 30, 40, 50, 2}, "pity"_4cc, &picture);
  // Starting at wave 5, the first click gives 6; after 7 the wave wraps to 0, and the eighth click
  // is back at 5.
  const int expected[] = {6, 7, 0, 1, 2, 3, 4, 5};
  for (int i = 0; i < 8; ++i) {
    QTest::mouseClick(lfo.view, Qt::LeftButton, {}, QPoint(30, 30));
    ASSERT_EQ(lfo.sent.size(), std::size_t(i + 1));
    EXPECT_EQ(lfo.Sent("LFO Curve"), expected[i]);
    const QImage shown = lfo.view->grab().toImage();
    EXPECT_EQ(qGray(shown.pixel(30, 30)), 30 * expected[i]) << "wave " << expected[i];
  }
  EXPECT_EQ(lfo.view->Wave(), 5);
  // The whole LFO in its message order.
  std::vector<std::pair<std::string, int>> whole = {
      {"LFO Type", int("pity"_4cc)}, {"LFO Curve", 5}, {"LFO Speed", 10}, {"LFO Delay", 20},
      {"LFO Wheel", 30}, {"LFO Aftertouch", 40}, {"LFO Level", 50}, {"LFO Triger", 2}};
  EXPECT_EQ(lfo.sent.back().fields, whole);

  // A click below the picture must neither step the wave nor send a message, so the count stays at
  // eight.
  QTest::mouseClick(lfo.view, Qt::LeftButton, {}, QPoint(30, 100));
  EXPECT_EQ(lfo.view->Wave(), 5);
  EXPECT_EQ(lfo.sent.size(), 8u);
}

TEST(LFOViewTest, WithoutAPictureTheWaveStillStepsAndKnobsSendTheWholeLfo) {
  Lfo lfo({7, 0, 0, 99, 0, 0, 0}, "fity"_4cc, nullptr);
  QTest::mouseClick(lfo.view, Qt::LeftButton, {}, QPoint(6, 63));
  EXPECT_EQ(lfo.Sent("LFO Curve"), 0);
  (void)lfo.view->grab();  // draws without a picture
  TurnKnob(lfo.view->Knob(3), 10);  // wheel: 2 degrees a pixel, 198 values in 300 degrees
  EXPECT_EQ(lfo.Sent("LFO Type"), int("fity"_4cc));
  // Ten pixels make 20 degrees, and 20 * 198 / 300 = 13.2, which lands on 13 whole steps.
  EXPECT_EQ(lfo.Sent("LFO Wheel"), 99 + 13);
  EXPECT_EQ(lfo.sent.back().fields.size(), 8u);
  Choose(lfo.view->TriggerMenu(), 3);
  EXPECT_EQ(lfo.Sent("LFO Triger"), 3);
  EXPECT_EQ(lfo.sent.size(), 3u);
}

struct Route : EditorHost {
  // The bytes are source, amplitude, gate and destination, which differs from the order of the
  // message; r is the route number, counted from 0.
  Route(std::array<std::uint8_t, 4> v, int r) {
    view = new ModulationView(QPoint(5, 5), v, r, window.get());
    Show(view);
  }
  ModulationView* view;
};

TEST(ModulationViewTest, RoutesFourToSixQuantize) {
  for (int r = 0; r < 6; ++r) {
    Route route({0, 99, 0, 0}, r);
    EXPECT_EQ(route.view->GateBox()->text(), r < 3 ? "Gate" : "Quantize") << r;
    route.view->GateBox()->click();
    EXPECT_EQ(route.Sent("Mod Number"), r);
    EXPECT_EQ(route.Sent("Mod Gate"), 1);
  }
}

TEST(ModulationViewTest, CodesBeyondTheListsShowTheLastItemAndAreStoredAsIt) {
  Route route({30, 120, 1, 31}, 2);
  EXPECT_EQ(route.view->SourceMenu()->text(), "Stepped Tracking Generator");
  EXPECT_EQ(route.view->DestinationMenu()->text(), "Portamento Rate");
  // Turning the amplitude sends the other fields too, so source 30 goes out as 24, the last item's
  // code. Five pixels are 10 degrees or 6.6 steps, rounded to 7: 120 becomes 127.
  TurnKnob(route.view->AmplitudeKnob(), 5);
  std::vector<std::pair<std::string, int>> whole = {{"Mod Number", 2},      {"Mod Source", 24},
                                                    {"Mod Destination", 31}, {"Mod Amplitude", 127},
                                                    {"Mod Gate", 1}};
  EXPECT_EQ(route.sent.back().fields, whole);
  Choose(route.view->DestinationMenu(), 3);
  EXPECT_EQ(route.Sent("Mod Destination"), 3);
  Choose(route.view->SourceMenu(), 0);
  EXPECT_EQ(route.Sent("Mod Source"), 0);
  EXPECT_EQ(route.sent.size(), 3u);
}

TEST(TrackingViewTest, SlidersSitSideBySideAndReportTheirPoint) {
  QWidget window;
  std::array<std::uint8_t, 12> values{};
  values[0] = 23;
  for (int i = 1; i <= 11; ++i) values[std::size_t(i)] = std::uint8_t(9 * i);
  auto* view = new TrackingView(QPoint(5, 5), values, &window);
  window.resize(300, 150);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(view->objectName(), "Tracking Generator View");
  // Sliders stand 22 pixels apart, so point 11 starts at 10 + 10 * 22 = 230.
  EXPECT_EQ(view->Slider(1)->geometry(), QRect(10, 22, 16, 94));
  EXPECT_EQ(view->Slider(11)->geometry(), QRect(230, 22, 16, 94));
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(view->Slider(i)->value(), 9 * i);
  EXPECT_EQ(view->InputMenu()->text(), "Controller D");

  QSignalSpy moved(view, &TrackingView::PointMoved);
  QSignalSpy chosen(view, &TrackingView::InputChosen);
  // A drag reports once, at its end; a key at once.
  QSlider* s = view->Slider(11);
  // The handle's place depends on style and value, so the option repeats the slider's own state
  // and the drag starts on the handle itself.
  QStyleOptionSlider option;
  option.initFrom(s);
  option.orientation = Qt::Vertical;
  option.minimum = 0;
  option.maximum = 100;
  option.upsideDown = true;  // as QSlider draws a vertical slider: the top is the maximum
  option.sliderPosition = option.sliderValue = s->value();
  const QPoint handle =
      s->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, s).center();
  Drag(s, handle, {handle - QPoint(0, 10), handle - QPoint(0, 90)});
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved[0][0].toInt(), 11);
  EXPECT_EQ(s->value(), 100);
  view->Slider(4)->setFocus();
  // Point 4 starts at 9 * 4 = 36, and one key step down leaves the 35 that the readout must show.
  QTest::keyClick(view->Slider(4), Qt::Key_Down);
  ASSERT_EQ(moved.count(), 2);
  EXPECT_EQ(moved[1][0].toInt(), 4);
  // The readout names the point and its value; a value set by the window shows none.
  QLabel* readout = value_readout::Of(&window);
  ASSERT_NE(readout, nullptr);
  EXPECT_TRUE(readout->isVisible());
  EXPECT_EQ(readout->text(), "Point 4  35");
  // Slider geometry is relative to the view and the readout's to the window, hence the shift by
  // the view's position before they are compared.
  EXPECT_FALSE(readout->geometry().intersects(view->Slider(5)->geometry().translated(view->pos())));
  readout->hide();
  view->Slider(6)->setValue(3);
  EXPECT_FALSE(readout->isVisible());
  Choose(view->InputMenu(), 5);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen[0][0].toInt(), 5);
}

}  // namespace
