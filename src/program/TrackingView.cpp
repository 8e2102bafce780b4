#include "program/TrackingView.h"

#include <QSlider>
#include <algorithm>

#include "controls/Frame.h"
#include "controls/MenuField.h"
#include "controls/ValueReadout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"
#include "program/LabeledMenu.h"

TrackingView::TrackingView(QPoint topLeft, std::array<std::uint8_t, 12> values, QWidget* parent)
    : QWidget(parent) {
  setObjectName("Tracking Generator View");
  setGeometry(Frame{0, 0, 250, 120}.Rect().translated(topLeft));
  setAutoFillBackground(true);
  for (int i = 1; i <= kPoints; ++i) {
    auto* slider = new QSlider(Qt::Vertical, this);
    slider->setObjectName(QString("Point %1").arg(i));
    slider->setGeometry(Frame{10 + 22 * (i - 1), 22, 25 + 22 * (i - 1), 115}.Rect());
    slider->setRange(0, 100);
    slider->setValue(values[std::size_t(i)]);
    // Tab reaches it, as it reaches the knobs.
    slider->setFocusPolicy(Qt::StrongFocus);
    // A drag reports once, at release; a click on the groove or a key at once. The
    // readout beside the slider shows the point's value meanwhile.
    connect(slider, &QSlider::sliderReleased, this, [this, i, slider] {
      value_readout::Hide(slider);
      emit PointMoved(i, slider);
    });
    connect(slider, &QSlider::valueChanged, this, [this, i, slider] {
      if (!slider->isSliderDown()) emit PointMoved(i, slider);
    });
    // What the user does (a drag, a click on the groove, a key), not a value set by
    // the window, shows the readout; sliderPosition is already the new value.
    connect(slider, &QSlider::actionTriggered, this, [i, slider] {
      const int value = slider->sliderPosition();
      const qs::Field* row = qs::TrackingPointRow(i);
      const QString text = row ? QString::fromStdString(qs::DisplayText(*row, value)) : QString::number(value);
      value_readout::Show(slider, QString("Point %1  %2").arg(i).arg(text), {}, !slider->isSliderDown());
    });
    sliders_[std::size_t(i - 1)] = slider;
  }
  QStringList inputs;
  for (const char* s : qs::kTrackingInputs) inputs << s;
  auto* field = new LabeledMenu("Tracking Generator Input", "Tracking Generator Input", inputs, -1, this);
  field->SetLabelCentred(true);
  field->setGeometry(Frame{5, 0, 245, 20}.Rect());
  input_ = field->Field();
  input_->Mark(std::min<int>(values[0], int(inputs.size()) - 1));
  connect(input_, &MenuField::Chosen, this, [this](MenuField*, int index) { emit InputChosen(index); });
}
