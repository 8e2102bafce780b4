/*
 * Draws the heading that sits above the channel rows. The constructor hands the titles over once
 * with SetPaintedTexts, and paintEvent draws them in bold together with the lines at each repaint.
 * The vertical lines stand at the same x positions as kGridLines in MixView.cpp, so a column
 * border moved here has to move there too.
 */
#include "mix/ExpliMixView.h"

#include <QPainter>

#include "controls/PaintedText.h"

namespace {

struct Title {
  const char* text;
  int x;
};
// Rotated titles, each with its baseline starting at y = 66, running upward.
constexpr Title kRotated[] = {
    {"Channel", 13},  {"Program", 55},  {"Volume", 98},    {"Output", 135},   {"Prog", 171},
    {"Level", 187},   {"Prog", 206},    {"Level", 222},    {"Bus", 260},      {"Octave", 307},
    {"Semitone", 350}, {"Low", 403},    {"High", 465},     {"Midi In", 507},  {"Midi Out", 527},
    {"Keyboard", 547}, {"Wheels", 567}, {"Aftertouch", 587}, {"Sustain", 607}, {"Pedals", 627},
};
constexpr Title kGroupTitles[] = {{"Pan", 165}, {"Effect", 220}, {"Note", 415}};
constexpr int kFullLines[] = {18, 83, 103, 158, 193, 283, 323, 368, 492, 512, 532, 552, 572, 592, 612};
// Borders inside a group, drawn from the rule at y = 25 down so that they do not cut the group's
// title: 228 parts Level from Bus, 430 parts Low from High.
constexpr int kLowerLines[] = {228, 430};
struct Segment {
  int x1, y1, x2, y2;
};
constexpr Segment kGroupRules[] = {{158, 25, 283, 25}, {368, 25, 492, 25}};

}  // namespace

ExpliMixView::ExpliMixView(QWidget* parent) : QWidget(parent) {
  setObjectName("ExpliMixView");
  QList<PaintedText> texts;
  for (const Title& t : kRotated) texts.push_back({t.text, {t.x, 66}, true, 0, true});
  for (const Title& t : kGroupTitles) texts.push_back({t.text, {t.x, 17}, true});
  SetPaintedTexts(this, texts);
  setAutoFillBackground(true);
}

void ExpliMixView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.save();
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(palette().color(QPalette::WindowText));
  DrawPaintedTexts(p, this);
  for (int x : kFullLines) p.drawLine(x, 0, x, 71);
  for (int x : kLowerLines) p.drawLine(x, 25, x, 71);
  for (const Segment& s : kGroupRules) p.drawLine(s.x1, s.y1, s.x2, s.y2);
  p.restore();
}
