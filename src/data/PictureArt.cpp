/*
 * Draws two strips of small curve plots, one for LFO waves and one for velocity curves. Each
 * drawing function starts from Blank, which sets the palette and the frame borders, then lays a
 * horizontal rule and a curve into each frame. Curves are plain functions from 0..1 to a level,
 * indexed by frame number; Plot samples them, RowOf turns levels into pixel rows and Dot does the
 * clipping.
 */
#include "data/PictureArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qs {

namespace {

// Palette indexes.
enum Colour : std::uint8_t { kPaper = 0, kRule = 1, kGrid = 2, kInk = 3, kFrame = 4 };

constexpr double kPi = 3.14159265358979323846;
constexpr int kMargin = 6;  // the curve's box inside a frame

Bmp4 Blank(int frames) {
  Bmp4 image(kPictureFrame * frames, kPictureFrame);
  image.palette[kPaper] = 0xFAFAF5;
  image.palette[kRule] = 0x9AA0A6;
  image.palette[kGrid] = 0xDDE1E4;
  image.palette[kInk] = 0x1F4E8C;
  image.palette[kFrame] = 0x5F6368;
  for (int f = 0; f < frames; ++f) {
    const int x0 = f * kPictureFrame;
    for (int i = 0; i < kPictureFrame; ++i) {
      image.at(x0 + i, 0) = kFrame;
      image.at(x0 + i, kPictureFrame - 1) = kFrame;
      image.at(x0, i) = kFrame;
      image.at(x0 + kPictureFrame - 1, i) = kFrame;
    }
  }
  return image;
}

// Coordinates are relative to the frame. Dots are kept to 4..55, two pixels beyond the curve's
// box, so the thicker line fits while the border and the neighbouring frames stay untouched.
void Dot(Bmp4& image, int frame, int x, int y, Colour c) {
  const int lo = kMargin - 2, hi = kPictureFrame - 1 - (kMargin - 2);
  if (x < lo || x > hi || y < lo || y > hi) return;
  image.at(frame * kPictureFrame + x, y) = c;
}

// A value v in 0..1 (bottom to top) at column x of the box.
int RowOf(double v) {
  // The box spans 47 rows: level 1 lands on row 6, level 0 on row 53 and 0.5 on row 30. Levels
  // outside 0..1 are drawn at the edge.
  const int span = kPictureFrame - 1 - 2 * kMargin;
  return kMargin + int(std::lround((1.0 - std::clamp(v, 0.0, 1.0)) * span));
}

// Draws f(t), t in 0..1 across the box, as a two-pixel line; vertical steps are
// joined so that jumps (square, saw, steps) show as edges.
void Plot(Bmp4& image, int frame, const std::function<double(double)>& f) {
  const int span = kPictureFrame - 1 - 2 * kMargin;
  // No previous row yet: real rows start at kMargin, so -1 cannot be mistaken for one.
  int last = -1;
  // 48 samples, with both t = 0 and t = 1 included.
  for (int i = 0; i <= span; ++i) {
    const int x = kMargin + i;
    const int y = RowOf(f(double(i) / span));
    if (last >= 0)
      for (int j = std::min(last, y); j <= std::max(last, y); ++j) Dot(image, frame, x, j, kInk);
    Dot(image, frame, x, y, kInk);
    Dot(image, frame, x, y + 1, kInk);
    last = y;
  }
}

void HorizontalRule(Bmp4& image, int frame, double v, Colour c) {
  for (int x = kMargin; x <= kPictureFrame - 1 - kMargin; ++x) Dot(image, frame, x, RowOf(v), c);
}

// Fixed pseudo-random numbers in 0..1, so that every build draws the same picture.
double Noise(unsigned n) {
  // The arithmetic is unsigned so that overflow wraps in a defined way; the mask then keeps 31
  // bits for the division.
  n = (n << 13) ^ n;
  n = n * (n * n * 15731u + 789221u) + 1376312589u;
  return double(n & 0x7fffffffu) / double(0x7fffffffu);
}

// Peaks at 1 on the centre and has fallen to about 0.37 one width away.
double Bump(double t, double centre, double width) {
  const double d = (t - centre) / width;
  return std::exp(-d * d);
}

// Rises from 0 to 1 between the two bounds, level at both ends; the bounds must differ, as their
// distance is the divisor.
double Smooth(double t, double from, double to) {
  const double u = std::clamp((t - from) / (to - from), 0.0, 1.0);
  return u * u * (3 - 2 * u);
}

}  // namespace

Bmp4 DrawLfoPicture() {
  Bmp4 image = Blank(kLfoFrames);
  // The order is the wave code. In the six-step waves the tiny subtraction keeps t = 1 in the
  // sixth step instead of starting a seventh. With 48 steps over 48 columns, each column gets a
  // fresh number.
  const std::function<double(double)> waves[kLfoFrames] = {
      [](double t) { return 0.5 + 0.5 * std::sin(2 * kPi * t); },
      [](double t) { return t < 0.25 ? 0.5 + 2 * t : t < 0.75 ? 1.5 - 2 * t : 2 * t - 1.5; },
      [](double t) { return t < 0.5 ? 1.0 : 0.0; },
      [](double t) { return std::fmod(2 * t, 1.0); },
      [](double t) { return 1.0 - std::fmod(2 * t, 1.0); },
      [](double t) { return Noise(unsigned(t * 6.0 - 1e-9) + 11u); },
      [](double t) { return 0.1 + 0.8 * Noise(unsigned(t * 48.0) + 101u); },
      [](double t) { return 0.5 + 0.5 * Noise(unsigned(t * 6.0 - 1e-9) + 211u); },
  };
  for (int f = 0; f < kLfoFrames; ++f) {
    // Drawn before the curve, so the ink covers it where they cross.
    HorizontalRule(image, f, 0.5, kRule);  // the zero line
    Plot(image, f, waves[f]);
  }
  return image;
}

// The order of the curves is the velocity curve code. Some sums pass 1, such as code 8 at about
// 1.015 for t = 1, and count on RowOf to limit them.
Bmp4 DrawVelocityPicture() {
  Bmp4 image = Blank(kVelocityFrames);
  // Level against velocity, both 0..1; a hump lifts the curve above the straight line.
  const std::function<double(double)> curves[kVelocityFrames] = {
      [](double t) { return t; },
      [](double t) { return t + 0.3 * std::sin(kPi * t); },
      [](double t) { return Smooth(t, 0.05, 0.85); },
      [](double t) { return t + 0.15 * Bump(t, 0.2, 0.14); },
      [](double t) { return t + 0.12 * Bump(t, 0.62, 0.2); },
      [](double t) { return std::pow(t, 2.6); },
      [](double t) { return t + 0.32 * Bump(t, 0.28, 0.22); },
      [](double t) { return t + 0.12 * Bump(t, 0.38, 0.2); },
      [](double t) { return t + 0.3 * Bump(t, 0.62, 0.22); },
      [](double t) { return Smooth(t, 0.3, 0.7); },
      [](double t) { return 1.0 - t; },
      [](double) { return 1.0; },
      [](double) { return 0.0; },
  };
  for (int f = 0; f < kVelocityFrames; ++f) {
    HorizontalRule(image, f, 0.5, kGrid);
    Plot(image, f, curves[f]);
  }
  return image;
}

}  // namespace qs
