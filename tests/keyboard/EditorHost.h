#pragma once
// A shown window holding one editor widget, so that QTest's mouse events travel as real
// ones do, and the messages the editor sends, kept in order.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "controls/MenuField.h"
#include "controls/Pot.h"
#include "program/TaggedValues.h"

struct EditorHost {
  EditorHost() {
    window = std::make_unique<QWidget>();
    window->resize(260, 220);
  }
  template <class View>
  void Show(View* view) {
    QObject::connect(view, &View::Invoked, window.get(), [this](const TaggedValues& m) { sent.push_back(m); });
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  int Sent(const char* tag, int which = -1) const {
    const TaggedValues& m = which < 0 ? sent.back() : sent.at(std::size_t(which));
    return m.Find(tag).value_or(-1000);
  }
  std::unique_ptr<QWidget> window;
  std::vector<TaggedValues> sent;
};

// Drags in w from `from` through each point of `path`, releasing at the last one.
inline void Drag(QWidget* w, QPoint from, std::initializer_list<QPoint> path) {
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  QPoint at = from;
  for (QPoint p : path) {
    at = p;
    QTest::mouseMove(w, at);
  }
  QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// Turns a knob by dx pixels to the right and lets go.
inline void TurnKnob(BPot* pot, int dx) { Drag(pot, QPoint(8, 8), {QPoint(8 + dx, 8)}); }

inline void Choose(MenuField* menu, int index) { menu->Items().at(index)->trigger(); }
