#pragma once
// The global panel: boxes, radios, text fields and check boxes built from one table
// and set from the record once, when the view is made. Each control writes through
// the global row it edits into the global set's edit session.
#include <QWidget>
#include <cstdint>

#include "data/Constante.h"

class TextControl;
namespace qs {
class EditSession;
}

class GlobalView : public QWidget {
  Q_OBJECT
 public:
  struct Control;  // a row of the panel's table

  GlobalView(qs::EditSession* session, QWidget* parent);

  // The text field that supplies the channel of a "OUT :"/"Channel :" choice.
  TextControl* ChannelField(qs::FourCC channelCode) const;

 private:
  void Build(const std::uint8_t* record);
  // The one store path: what the control stands for, written through its rows.
  void Store(const Control& c, QObject* source);
  void StoreChannel(qs::FourCC what);

  qs::EditSession* session_;
};
