#include "program/ProgramWindow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string_view>

#include "ui/Alert.h"
#include "app/link/LiveQueue.h"
#include "controls/DirectEdit.h"
#include "controls/EditorChrome.h"
#include "data/edit/EditSession.h"
#include "controls/Frame.h"
#include "controls/Pot.h"
#include "controls/StateColours.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"
#include "library/ItemLink.h"
#include "ui/MyMessageFilter.h"
#include "library/MyProgramItem.h"
#include "program/GetBitmap.h"
#include "program/SampleKeyboardView.h"
#include "program/SampleDrumView.h"
#include "program/SamplePopUp.h"

using qs::operator""_4cc;

struct ProgramWindow::Route {
  qs::FourCC what;
  void (ProgramWindow::*handle)(const ProgramMessage&);
  bool stores = true;  // writes into the record
};

const ProgramWindow::Route ProgramWindow::kRoutes[] = {
    // Knobs and check boxes of either layout, through "source".
    {"kpse"_4cc, &ProgramWindow::StoreValue}, {"kpdl"_4cc, &ProgramWindow::StoreValue},
    {"kpwm"_4cc, &ProgramWindow::StoreValue}, {"kpam"_4cc, &ProgramWindow::StoreValue},
    {"kplm"_4cc, &ProgramWindow::StoreValue}, {"kpem"_4cc, &ProgramWindow::StoreValue},
    {"kppr"_4cc, &ProgramWindow::StoreValue}, {"kffr"_4cc, &ProgramWindow::StoreValue},
    {"kfkt"_4cc, &ProgramWindow::StoreValue}, {"kfvm"_4cc, &ProgramWindow::StoreValue},
    {"kfpw"_4cc, &ProgramWindow::StoreValue}, {"kfam"_4cc, &ProgramWindow::StoreValue},
    {"kflm"_4cc, &ProgramWindow::StoreValue}, {"kfem"_4cc, &ProgramWindow::StoreValue},
    {"kaam"_4cc, &ProgramWindow::StoreValue}, {"kalm"_4cc, &ProgramWindow::StoreValue},
    {"kaov"_4cc, &ProgramWindow::StoreValue}, {"prvo"_4cc, &ProgramWindow::StoreValue},
    {"prpa"_4cc, &ProgramWindow::StoreValue}, {"pefl"_4cc, &ProgramWindow::StoreValue},
    {"drpi"_4cc, &ProgramWindow::StoreValue}, {"dvtp"_4cc, &ProgramWindow::StoreValue},
    {"dvef"_4cc, &ProgramWindow::StoreValue},
    // Menus, through "index".
    {"kpdt"_4cc, &ProgramWindow::StoreIndex}, {"kppm"_4cc, &ProgramWindow::StoreIndex},
    {"kpkm"_4cc, &ProgramWindow::StoreIndex}, {"kaln"_4cc, &ProgramWindow::StoreIndex},
    {"kahn"_4cc, &ProgramWindow::StoreIndex}, {"prou"_4cc, &ProgramWindow::StoreIndex},
    {"pefb"_4cc, &ProgramWindow::StoreIndex}, {"dnnu"_4cc, &ProgramWindow::StoreIndex},
    {"dnra"_4cc, &ProgramWindow::StoreIndex}, {"dmug"_4cc, &ProgramWindow::StoreIndex},
    {"trin"_4cc, &ProgramWindow::StoreIndex},
    {"kvec"_4cc, &ProgramWindow::StoreCurve}, {"dvec"_4cc, &ProgramWindow::StoreCurve},
    {"dpid"_4cc, &ProgramWindow::StoreDecay}, {"dpdg"_4cc, &ProgramWindow::StoreGated},
    {"mavc"_4cc, &ProgramWindow::StoreEnvelope}, {"lfoc"_4cc, &ProgramWindow::StoreLFO},
    {"mmch"_4cc, &ProgramWindow::StoreRoute}, {"trsl"_4cc, &ProgramWindow::StorePoint},
    {"psna"_4cc, &ProgramWindow::StoreSample},
    {"ipsn"_4cc, &ProgramWindow::ShowSampleName, false},
    {"msdo"_4cc, &ProgramWindow::ChooseSample, false},
    {"pena"_4cc, &ProgramWindow::ToggleEnable}, {"ptyp"_4cc, &ProgramWindow::SwitchLayout},
};

namespace {

constexpr qs::FourCC kKeyboardLayout = "kety"_4cc;
constexpr qs::FourCC kDrumLayout = "drty"_4cc;
constexpr Frame kKeyboardSize{0, 0, 620, 670};
constexpr Frame kDrumSize{0, 0, 699, 470};
constexpr int kMenuBarHeight = 20;

// The envelope or LFO a 'mavc' or 'lfoc' names.
int UnitOf(qs::FourCC type) {
  constexpr qs::FourCC kTypes[] = {"pity"_4cc, "fity"_4cc, "amty"_4cc};
  for (int i = 0; i < 3; ++i)
    if (kTypes[i] == type) return i;
  return -1;
}

std::optional<int> ControlValue(QObject* source) {
  if (auto* pot = qobject_cast<BPot*>(source)) return pot->Value();
  if (auto* box = qobject_cast<QAbstractButton*>(source)) return box->isChecked() ? 1 : 0;
  if (auto* slider = qobject_cast<QAbstractSlider*>(source)) return slider->value();
  return std::nullopt;
}

// A value as a control gives it: a sentinel ("Hold", "OFF") is stored as it is, the
// rest converted and clamped through the row.
void Put(std::uint8_t* block, const qs::Field& f, int value) {
  if (value >= 0 && qs::IsSentinel(f, unsigned(value)))
    qs::SetSentinel(block, f);
  else
    qs::SetDisplay(block, f, value);
}

// Writes the rows of one envelope, LFO or route from the message's values, each value
// found by the row's message field among `fields`.
void PutGroup(std::uint8_t* sound, qs::FourCC code, int instance, qs::Labels fields,
              const std::array<int, 11>& values) {
  for (const qs::Field* f : qs::FindAllByCode(qs::kKeyboardSound, code)) {
    if (f->index != instance || !f->tag) continue;
    for (std::size_t k = 0; k < fields.size() && k < values.size(); ++k)
      if (std::string_view(fields[k]) == f->tag) Put(sound, *f, values[k]);
  }
}

void SetTextColour(QLabel* label, QColor colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

const qs::Field& SoundRow(const std::uint8_t* sound, qs::FourCC what) {
  const qs::Field* f = qs::FindByCode(qs::SoundLayout(sound), what);
  Q_ASSERT(f);
  return *f;
}

}  // namespace

ProgramWindow::ProgramWindow(MyProgramItem* item, std::uint8_t* sound, int index,
                             const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint),
      item_(item),
      sound_(sound),
      index_(index) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  const int shift = 20 * std::clamp(index, 0, 3);
  const QRect frame = Frame{101 - shift, 100 - shift, 800 - shift, 570 - shift}.Rect();
  move(frame.topLeft());
  setFixedSize(frame.size());

  velocity_ = GetBitmap("vel");
  lfo_ = GetBitmap("lfo");
  new MyMessageFilter(this, [this](QWidget* target, QPoint where) {
    MessageReceived({.what = "msdo"_4cc, .target = target, .where = where});
  });
  drum_samples_ = ReadSamplePopUp(long("popd"_4cc));
  keyboard_samples_ = ReadSamplePopUp(long("popk"_4cc));

  BuildMenus();
  BuildContent();
  chrome_->SetDisabled(!enable_->isChecked());
  // The four windows of a program share its session: each reloads when the program
  // is written as a whole.
  direct_->SetReloader([this] { Reload(); });
  std::uint8_t* program = sound_ - qs::ProgramSoundOffset(index_);
  direct_->Attach(item_ ? item_->EditSessionOf(qs::RecordKind::Program)
                        : std::make_shared<qs::EditSession>(qs::RecordKind::Program, program));
}

// The program was replaced (the QS edit buffer loaded into it): the content, the type
// and "Enable" show it again.
void ProgramWindow::Reload() {
  for (SoundView* v : findChildren<SoundView*>(Qt::FindDirectChildrenOnly)) delete v;
  types_[qs::IsDrumSound(sound_) ? 1 : 0]->setChecked(true);
  BuildContent();
  enable_->setChecked(qs::Read(sound_, SoundRow(sound_, "pena"_4cc)) != 0);
  chrome_->SetDisabled(!enable_->isChecked());
}

ProgramWindow::~ProgramWindow() = default;

void ProgramWindow::BuildMenus() {
  menu_bar_ = new QMenuBar(this);
  menu_bar_->setObjectName("SPWMB");

  QMenu* edit = menu_bar_->addMenu("Edit");
  enable_ = edit->addAction("Enable");
  enable_->setCheckable(true);
  enable_->setChecked(qs::Read(sound_, SoundRow(sound_, "pena"_4cc)) != 0);
  connect(enable_, &QAction::triggered, this,
          [this] { MessageReceived({.what = "pena"_4cc, .source = enable_}); });
  edit->addSeparator();
  QMenu* type = edit->addMenu("Type");
  auto* group = new QActionGroup(type);
  group->setExclusive(true);
  const qs::Field& typeRow = SoundRow(sound_, "ptyp"_4cc);
  for (int i = 0; i < 2; ++i) {
    types_[i] = type->addAction(typeRow.labels[std::size_t(i)]);
    types_[i]->setCheckable(true);
    group->addAction(types_[i]);
    connect(types_[i], &QAction::triggered, this,
            [this, i] { MessageReceived({.what = "ptyp"_4cc, .source = types_[i], .index = i}); });
  }
  types_[qs::IsDrumSound(sound_) ? 1 : 0]->setChecked(true);

  direct_ = new DirectEdit(this, menu_bar_, [this] { return item_ ? item_->SendProgramNow() : -1; },
                           DirectEdit::Wording::Seconds, &ItemLiveQueue(), TransmissionError);
  chrome_ = new EditorChrome(this, menu_bar_, direct_->CompareItem());
}

void ProgramWindow::BuildContent() {
  const bool drum = qs::IsDrumSound(sound_);
  layout_ = drum ? kDrumLayout : kKeyboardLayout;
  setFixedSize((drum ? kDrumSize : kKeyboardSize).Rect().size());
  menu_bar_->setGeometry(0, 0, width(), kMenuBarHeight);

  std::vector<SoundView*> views;
  if (drum)
    for (int d = 0; d < qs::kDrums; ++d)
      views.push_back(new SampleDrumView(sound_ + qs::DrumOffset(d), d, VelocityPicture(), this));
  else
    views.push_back(new SampleKeyboardView(sound_, VelocityPicture(), LfoPicture(), this));
  for (SoundView* v : views) {
    connect(v, &SoundView::Posted, this, &ProgramWindow::MessageReceived);
    v->AttachedToWindow();
    v->show();
  }
  chrome_->OrderTabs();
}

void ProgramWindow::MessageReceived(const ProgramMessage& message) {
  if (message.what == "mnow"_4cc) {
    direct_->SendNow();
    return;
  }
  for (const Route& r : kRoutes)
    if (r.what == message.what) {
      (this->*r.handle)(message);
      if (r.stores) direct_->RecordChanged();
      return;
    }
}

void ProgramWindow::SetRefreshPeriod(long microseconds) { direct_->SetPulsePeriod(microseconds); }
long ProgramWindow::RefreshPeriod() const { return direct_->PulsePeriod(); }
void ProgramWindow::MarkRefreshItem(int index) { direct_->MarkRefresh(index); }
int ProgramWindow::MarkedRefreshItem() const { return direct_->MarkedRefresh(); }

QAction* ProgramWindow::TypeItem(int type) const { return type == 0 || type == 1 ? types_[type] : nullptr; }

SoundView* ProgramWindow::Content(int i) const {
  const QList<SoundView*> views = findChildren<SoundView*>(Qt::FindDirectChildrenOnly);
  return i >= 0 && i < views.size() ? views[i] : nullptr;
}

SampleDrumView* ProgramWindow::Drum(int d) const {
  if (layout_ != kDrumLayout) return nullptr;
  for (SoundView* v : findChildren<SoundView*>(Qt::FindDirectChildrenOnly))
    if (auto* drum = qobject_cast<SampleDrumView*>(v); drum && drum->Number() == d) return drum;
  return nullptr;
}

ListPopUp* ProgramWindow::Samples() const {
  return (layout_ == kDrumLayout ? drum_samples_ : keyboard_samples_).get();
}

QMenu* ProgramWindow::SamplePopUp() const { return Samples() ? Samples()->Menu() : nullptr; }

void ProgramWindow::closeEvent(QCloseEvent* event) {
  direct_->Pulse()->Stop();
  event->accept();
}

// The row a view's message edits in the current layout, and the block it is relative
// to: the sound, or drum d's eight bytes. nullptr for a code the layout does not have.
const qs::Field* ProgramWindow::Row(const ProgramMessage& m, std::uint8_t** block) const {
  if (layout_ == kDrumLayout) {
    if (m.drum < 0 || m.drum >= qs::kDrums) return nullptr;
    *block = sound_ + qs::DrumOffset(m.drum);
    return qs::FindByCode(qs::kDrum, m.what);
  }
  *block = sound_;
  return qs::FindByCode(qs::kKeyboardSound, m.what);
}

void ProgramWindow::StoreValue(const ProgramMessage& m) {
  std::uint8_t* block = nullptr;
  const qs::Field* f = Row(m, &block);
  const std::optional<int> value = ControlValue(m.source);
  if (f && value) Put(block, *f, *value);
}

void ProgramWindow::StoreIndex(const ProgramMessage& m) {
  std::uint8_t* block = nullptr;
  const qs::Field* f = Row(m, &block);
  if (f && m.index >= 0) qs::SetDisplay(block, *f, m.index);
}

void ProgramWindow::StoreCurve(const ProgramMessage& m) {
  std::uint8_t* block = nullptr;
  const qs::Field* f = Row(m, &block);
  if (f && m.curve >= 0) qs::SetDisplay(block, *f, m.curve);
}

// With the drum's "Gated" box ticked, the knob's decay is stored gated.
void ProgramWindow::StoreDecay(const ProgramMessage& m) {
  std::uint8_t* block = nullptr;
  const qs::Field* f = Row(m, &block);
  const std::optional<int> value = ControlValue(m.source);
  SampleDrumView* drum = Drum(m.drum);
  if (!f || !value || !drum) return;
  const bool gated = drum->GatedBox() && drum->GatedBox()->isChecked();
  qs::Write(block, *f, qs::GatedDecayToStored(*value, gated));
}

// The box converts the stored decay and leaves the knob where it is.
void ProgramWindow::StoreGated(const ProgramMessage& m) {
  std::uint8_t* block = nullptr;
  const qs::Field* f = Row(m, &block);
  auto* box = qobject_cast<QAbstractButton*>(m.source);
  if (!f || !box) return;
  qs::Write(block, *f, qs::ToggleGated(qs::Read(block, *f), box->isChecked()));
}

void ProgramWindow::StoreEnvelope(const ProgramMessage& m) {
  const int e = UnitOf(m.type);
  if (layout_ != kKeyboardLayout || e < 0) return;
  PutGroup(sound_, "mavc"_4cc, e, qs::kADSRMessageFields, m.values);
}

void ProgramWindow::StoreLFO(const ProgramMessage& m) {
  const int l = UnitOf(m.type);
  if (layout_ != kKeyboardLayout || l < 0) return;
  PutGroup(sound_, "lfoc"_4cc, l, qs::kLFOMessageFields, m.values);
}

void ProgramWindow::StoreRoute(const ProgramMessage& m) {
  if (layout_ != kKeyboardLayout || m.unit < 0 || m.unit > 5) return;
  PutGroup(sound_, "mmch"_4cc, m.unit, qs::kModulationMessageFields, m.values);
}

void ProgramWindow::StorePoint(const ProgramMessage& m) {
  if (layout_ != kKeyboardLayout || m.unit < 1) return;
  const qs::Field* f = qs::FindByCode(qs::kKeyboardSound, "trsl"_4cc, m.unit);
  const std::optional<int> value = ControlValue(m.source);
  if (f && value) Put(sound_, *f, *value);
}

void ProgramWindow::StoreSample(const ProgramMessage& m) {
  if (m.bank < 0 || m.index < 0) return;
  std::uint8_t* block = sound_;
  const qs::Layout* rows = &qs::kKeyboardSound;
  const char* section = "Sound";
  if (layout_ == kDrumLayout) {
    if (m.drum < 0 || m.drum >= qs::kDrums) return;
    block = sound_ + qs::DrumOffset(m.drum);
    rows = &qs::kDrum;
    section = "Drum";
  }
  if (m.display) {
    SetTextColour(m.display, m.index == 0 ? kOffColour : QColor(0, 0, 0));
    if (auto* chosen = qobject_cast<QAction*>(m.source)) m.display->setText(chosen->text());
  }
  qs::SetDisplay(block, *qs::FindByName(*rows, section, "Sample group"), m.bank);
  qs::SetDisplay(block, *qs::FindByName(*rows, section, "Sample number"), m.index);
}

// A group or number beyond the lists shows as stored ("Group 32 #5"), in the colour
// of what is not in the lists; it stays stored until another sample is chosen.
void ProgramWindow::ShowSampleName(const ProgramMessage& m) {
  const ListPopUp* samples = Samples();
  if (!samples || !m.display) return;
  const bool known = SampleName(samples->List(), m.bank, m.index).has_value();
  SetTextColour(m.display, !known ? kUnknownColour : m.index == 0 ? kOffColour : QColor(0, 0, 0));
  m.display->setText(SampleLabel(samples->List(), m.bank, m.index));
}

// The pop-up's item for the sample the view (or its drum) holds.
QAction* ProgramWindow::CurrentSampleItem(SoundView* view, QMenu* popup) const {
  ProgramMessage probe;
  view->AddInfo(probe);
  const std::uint8_t* block = sound_;
  const qs::Layout* rows = &qs::kKeyboardSound;
  const char* section = "Sound";
  if (layout_ == kDrumLayout) {
    if (probe.drum < 0 || probe.drum >= qs::kDrums) return nullptr;
    block = sound_ + qs::DrumOffset(probe.drum);
    rows = &qs::kDrum;
    section = "Drum";
  }
  return SampleItem(popup, qs::GetDisplay(block, *qs::FindByName(*rows, section, "Sample group")),
                    qs::GetDisplay(block, *qs::FindByName(*rows, section, "Sample number")));
}

// A secondary click anywhere in the content offers the sample pop-up of the current
// layout; the choice is stored into the drum (or sound) under the pointer.
void ProgramWindow::ChooseSample(const ProgramMessage& m) {
  if (!m.target || m.target == menu_bar_ || menu_bar_->isAncestorOf(m.target)) return;
  QWidget* w = m.target;
  QPoint where = m.where;
  while (w->parentWidget() && w->parentWidget() != this) {
    where = w->mapToParent(where);
    w = w->parentWidget();
  }
  auto* view = qobject_cast<SoundView*>(w);
  QMenu* popup = SamplePopUp();
  if (!view || !popup) return;
  // The pop-up runs its own event loop, in which the window may close or switch layout.
  QPointer<ProgramWindow> self(this);
  QPointer<SoundView> target(view);
  QAction* at = MarkCurrent(popup, CurrentSampleItem(view, popup));
  QAction* chosen = popup->exec(view->mapToGlobal(where), at);
  if (!self || !target || !chosen) return;
  QMenu* holder = nullptr;
  for (QAction* a : popup->actions())
    if (a->menu() && a->menu()->actions().contains(chosen)) holder = a->menu();
  if (!holder) return;
  ProgramMessage copy{.what = "psna"_4cc, .source = chosen, .bank = chosen->data().toInt()};
  copy.index = int(holder->actions().indexOf(chosen));
  view->AddInfo(copy);
  MessageReceived(copy);
}

void ProgramWindow::ToggleEnable(const ProgramMessage&) {
  qs::Write(sound_, SoundRow(sound_, "pena"_4cc), enable_->isChecked() ? 1u : 0u);
  chrome_->SetDisabled(!enable_->isChecked());
}

// Rebuilds the content for the other layout. Only the type bit changes: the new views
// read the same bytes through the other layout.
void ProgramWindow::SwitchLayout(const ProgramMessage& m) {
  if (m.index != 0 && m.index != 1) return;
  for (SoundView* v : findChildren<SoundView*>(Qt::FindDirectChildrenOnly)) delete v;
  qs::SetSoundType(sound_, m.index == 1);
  types_[m.index]->setChecked(true);
  BuildContent();
  // "Enable" shows the enable bit of the layout now in use.
  enable_->setChecked(qs::Read(sound_, SoundRow(sound_, "pena"_4cc)) != 0);
  chrome_->SetDisabled(!enable_->isChecked());
}
