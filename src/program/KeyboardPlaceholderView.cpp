/*
 * Fills the place of a sound view with a centred notice and contributes nothing to the program
 * message.
 */
#include "program/KeyboardPlaceholderView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "controls/Frame.h"

// The sound and both pictures are accepted but ignored.
KeyboardPlaceholderView::KeyboardPlaceholderView(const std::uint8_t*, const QImage*, const QImage*,
                                                 QWidget* parent)
    : SoundView(parent) {
  setObjectName("SampleKeyboardView");
  setGeometry(Frame{0, 20, 620, 670}.Rect());
}

// Must run only once per view: a widget keeps its first layout and Qt refuses a second.
void KeyboardPlaceholderView::AttachedToWindow() {
  setAutoFillBackground(true);
  auto* text = new QLabel("The editor of keyboard sounds is not available yet.", this);
  text->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
}

void KeyboardPlaceholderView::AddInfo(ProgramMessage&) const {}
