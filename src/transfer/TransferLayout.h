#pragma once
// Texts and frames (left, top, right, bottom in the view) of the transfer windows'
// controls: one row per control, read by the two views.
#include <QFontMetricsF>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace transfer_layout {

// The frames were drawn for a 9 point font; a larger font spreads them by its ratio
// to that one (never shrinks them), so that every text keeps its room.
inline double Spread(const QWidget* w) {
  QFont reference = w->font();
  reference.setPointSizeF(9.0);
  const double k = QFontMetricsF(w->font()).height() / QFontMetricsF(reference).height();
  return std::max(1.0, k);
}
inline int Spread(int v, double k) { return int(std::lround(v * k)); }

struct Row {
  const char* text;
  int left, top, right, bottom;
  QRect Rect(double k = 1.0) const {
    return QRect(Spread(left, k), Spread(top, k), Spread(right - left, k), Spread(bottom - top, k));
  }
};

inline constexpr int kWindowLeft = 100, kWindowTop = 100;
inline constexpr int kWidth = 200;
inline constexpr int kSendingHeight = 105;
inline constexpr int kGettingHeight = 215;
inline constexpr int kTextDivider = 50;
// What a title bar takes beside its title: the icon, the buttons, the margins.
inline constexpr int kTitleBarRoom = 110;

inline constexpr const char* kSendingTitle = "Transfer to QS Synth";
inline constexpr const char* kGettingTitle = "Transfer From QS Synth";
inline constexpr const char* kProgress = "Progress";
inline constexpr const char* kCancelling = "Cancelling…";

// Sending view.
inline constexpr Row kAllItems{"&All", 10, 10, 110, 30};
inline constexpr Row kSelectedItems{"S&elected items", 10, 30, 110, 50};
inline constexpr Row kSendingStatus{kProgress, 10, 60, 190, 110};
inline constexpr Row kSend{"&Send", 130, 0, 190, 30};
inline constexpr Row kSendingCancel{"&Cancel", 130, 30, 190, 60};

// Getting view.
inline constexpr Row kAllUserBank{"&All User Bank", 10, 10, 110, 30};
inline constexpr Row kSelect{"S&elect", 10, 30, 110, 50};
inline constexpr Row kProgramRange{"Program :", 10, 80, 190, 100};
inline constexpr Row kMixRange{"Mix :", 10, 100, 190, 120};
inline constexpr Row kGlobal{"G&lobal", 10, 120, 100, 140};
inline constexpr Row kGettingStatus{kProgress, 10, 150, 190, 200};
inline constexpr Row kGet{"&Get", 130, 0, 190, 30};
inline constexpr Row kGettingCancel{"&Cancel", 130, 30, 190, 60};

// Sets the control's frame, widened to the control's own width when its text needs
// more than the frame gives (fonts are wider than the ones the frames were drawn for).
inline void Place(QWidget* w, const Row& row, double k = 1.0) {
  QRect r = row.Rect(k);
  if (w->sizeHint().width() > r.width()) r.setWidth(w->sizeHint().width());
  w->setGeometry(r);
}

inline constexpr const char* kProgramRangeInitial = "0-127";
inline constexpr const char* kMixRangeInitial = "0-99";

}  // namespace transfer_layout
