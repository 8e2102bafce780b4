#pragma once
// The velocity curve of a keyboard sound or of one drum: a 60 x 60 frame of the 'vel'
// picture. Every click steps to the next of the thirteen curves (12 is followed by 0)
// and reports it; number is the drum's (-1 for a keyboard sound).
#include <QImage>
#include <QWidget>


class VelocityCurveView : public QWidget {
  Q_OBJECT
 public:
  // A curve above 12 (the field holds up to 15) shows as 12. picture may be null or
  // absent: the view then draws nothing but still steps and reports.
  VelocityCurveView(QPoint topLeft, int number, int curve, const QImage* picture, QWidget* parent);

  int Curve() const { return curve_; }
  int Number() const { return number_; }

 signals:
  void Stepped(int curve);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int number_;
  int curve_;
  const QImage* picture_;
};
