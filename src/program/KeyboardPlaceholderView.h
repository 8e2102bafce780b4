#pragma once
// Stands in for the keyboard sound view until it exists: the window's content while
// the sound is a keyboard sound, saying that its editor is not available yet. It takes
// what the keyboard sound view will take, so the window makes either the same way.
#include <QImage>
#include <cstdint>

#include "program/SoundView.h"

class KeyboardPlaceholderView : public SoundView {
  Q_OBJECT
 public:
  KeyboardPlaceholderView(const std::uint8_t* sound, const QImage* velocity, const QImage* lfo,
                          QWidget* parent);
  void AttachedToWindow() override;
  void AddInfo(ProgramMessage& message) const override;
};
