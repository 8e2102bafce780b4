#pragma once
// The global panel: boxes, radios, text fields and check boxes built from one table
// and set from the record once, when the view is made. It keeps no state of its own;
// its controls post GlobalMessages to the window.
#include <QWidget>
#include <cstdint>

#include "global/GlobalMessage.h"

class TextControl;

class GlobalView : public QWidget {
  Q_OBJECT
 public:
  GlobalView(const std::uint8_t* record, QWidget* parent);

  // The text field that supplies the channel of a "OUT :"/"Channel :" choice.
  TextControl* ChannelField(qs::FourCC channelCode) const;

 signals:
  void Posted(const GlobalMessage& message);

 private:
  void Build(const std::uint8_t* record);
};
