/*
 * Hosts the controls for one sound and keeps them in step with the sound's bytes. The constructor
 * builds the menus once and then the content; Reload and SwitchLayout throw the views away and run
 * BuildContent again, which reads the type bit to choose the layout. The views work on the session
 * held here, while a secondary click goes through ChooseSample, which either stores a sample or
 * passes on to HoldField. Held fields live in the mutation state, and the marks on the controls
 * are set from it.
 */
#include "program/ProgramWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "ui/Alert.h"
#include "ui/Mnemonics.h"
#include "app/link/LiveQueue.h"
#include "controls/DirectEdit.h"
#include "controls/EditorChrome.h"
#include "data/edit/EditSession.h"
#include "controls/Frame.h"
#include "controls/Pot.h"
#include "controls/StateColours.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"
#include "library/SynthLine.h"
#include "ui/MyMessageFilter.h"
#include "library/MyProgramItem.h"
#include "program/GetBitmap.h"
#include "program/SampleKeyboardView.h"
#include "program/SampleDrumView.h"
#include "program/SamplePopUp.h"
#include "program/SoundPartMenu.h"
#include "program/MutateMenu.h"
#include "controls/FieldTag.h"
#include "controls/HoldMark.h"

using qs::operator""_4cc;


namespace {

constexpr qs::FourCC kKeyboardLayout = "kety"_4cc;
constexpr qs::FourCC kDrumLayout = "drty"_4cc;
constexpr Frame kKeyboardSize{0, 0, 620, 670};
constexpr Frame kDrumSize{0, 0, 699, 470};
constexpr int kMenuBarHeight = 20;

void SetTextColour(QLabel* label, QColor colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

// Looks the code up in the layout the sound uses at this moment, so the answer can change with the
// type bit. The code must exist there; Q_ASSERT checks this in debug builds only.
const qs::Field& SoundRow(const std::uint8_t* sound, qs::FourCC what) {
  const qs::Field* f = qs::FindByCode(qs::SoundLayout(sound), what);
  Q_ASSERT(f);
  return *f;
}

}  // namespace

ProgramWindow::ProgramWindow(MyProgramItem* item, std::uint8_t* sound, int index,
                             const QString& title, SynthLine* line, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint),
      item_(item),
      line_(line),
      sound_(sound),
      index_(index) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  // Each sound's window sits 20 pixels further up and left than the one before: index 2 gives a
  // shift of 40 and a corner at 61, 60. Only the position lasts, as BuildContent sets the size
  // again.
  const int shift = 20 * std::clamp(index, 0, 3);
  const QRect frame = Frame{101 - shift, 100 - shift, 800 - shift, 570 - shift}.Rect();
  move(frame.topLeft());
  setFixedSize(frame.size());

  velocity_ = GetBitmap("vel");
  lfo_ = GetBitmap("lfo");
  new MyMessageFilter(this, [this](QWidget* target, QPoint where) { ChooseSample(target, where); });
  drum_samples_ = ReadSamplePopUp(long("popd"_4cc));
  keyboard_samples_ = ReadSamplePopUp(long("popk"_4cc));

  // The four windows of a program share its session: each reloads when the program
  // is written as a whole.
  std::uint8_t* program = sound_ - qs::ProgramSoundOffset(index_);
  // Without an item there is no session to share, so the window makes its own over the whole
  // record, whose start lies ProgramSoundOffset before the sound.
  session_ = item_ ? item_->EditSessionOf(qs::RecordKind::Program)
                   : std::make_shared<qs::EditSession>(qs::RecordKind::Program, program);
  // BuildMenus creates direct_, chrome_, enable_ and the menu bar, which BuildContent and the
  // lines below use, so it has to run first.
  BuildMenus();
  direct_->SetReloader([this] { Reload(); });
  direct_->Attach(session_);
  BuildContent();
  chrome_->SetDisabled(!enable_->isChecked());
}

// The program was replaced (the QS edit buffer loaded into it): the content, the type
// and "Enable" show it again.
void ProgramWindow::Reload() {
  // Deleted at once rather than later: Content, Drum and ShowHeldFields search the children and
  // would otherwise still find the old views beside the new ones.
  for (SoundView* v : findChildren<SoundView*>(Qt::FindDirectChildrenOnly)) delete v;
  // setChecked does not emit triggered, so neither this nor the line for "Enable" below writes to
  // the sound.
  types_[qs::IsDrumSound(sound_) ? 1 : 0]->setChecked(true);
  BuildContent();
  enable_->setChecked(qs::Read(sound_, SoundRow(sound_, "pena"_4cc)) != 0);
  chrome_->SetDisabled(!enable_->isChecked());
}

ProgramWindow::~ProgramWindow() = default;

void ProgramWindow::BuildMenus() {
  menu_bar_ = new QMenuBar(this);
  menu_bar_->setObjectName("SPWMB");

  QMenu* edit = menu_bar_->addMenu("&Edit");
  enable_ = edit->addAction("&Enable");
  enable_->setCheckable(true);
  enable_->setChecked(qs::Read(sound_, SoundRow(sound_, "pena"_4cc)) != 0);
  connect(enable_, &QAction::triggered, this, [this] {
    // The row is looked up at the click, because the layout may have changed since the menu was
    // built.
    session_->SetStored(SoundRow(sound_, "pena"_4cc), SoundOffset(), enable_->isChecked() ? 1u : 0u);
    chrome_->SetDisabled(!enable_->isChecked());
  });
  edit->addSeparator();
  QMenu* type = edit->addMenu("&Type");
  auto* group = new QActionGroup(type);
  group->setExclusive(true);
  const qs::Field& typeRow = SoundRow(sound_, "ptyp"_4cc);
  for (int i = 0; i < 2; ++i) {
    types_[i] = type->addAction(typeRow.labels[std::size_t(i)]);
    types_[i]->setCheckable(true);
    group->addAction(types_[i]);
    connect(types_[i], &QAction::triggered, this, [this, i] { SwitchLayout(i); });
  }
  mnemonics::Give(type);
  types_[qs::IsDrumSound(sound_) ? 1 : 0]->setChecked(true);
  parts_ = new SoundPartMenu(this, edit);
  mutate_ = new MutateMenu(this, edit);

  // The sender answers -1 when there is no item and passes a null link when there is no line.
  // direct_ must exist before chrome_, which takes its compare item.
  direct_ = new DirectEdit(this, menu_bar_, [this] { return item_ ? item_->SendProgramNow(line_ ? line_->Link() : nullptr) : -1; },
                           DirectEdit::Wording::Seconds, line_, TransmissionError);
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
      views.push_back(new SampleDrumView(session_.get(), SoundOffset() + qs::DrumOffset(d), d,
                                         VelocityPicture(), this));
  else
    views.push_back(new SampleKeyboardView(session_.get(), SoundOffset(), VelocityPicture(), LfoPicture(), this));
  const SoundView::SampleShower show = [this](QLabel* display, int group, int number) {
    ShowSampleName(display, group, number);
  };
  for (SoundView* v : views) {
    v->AttachedToWindow(show);
    v->show();
  }
  chrome_->OrderTabs();
  ShowHeldFields();
}

// With an item the state belongs to the item, so its windows see the same held fields and seed;
// own_mutation_ serves a window without one.
qs::MutationState& ProgramWindow::MutationSettings() { return item_ ? item_->Mutation() : own_mutation_; }
qs::HeldFields& ProgramWindow::Held() { return MutationSettings().heldProgram; }

void ProgramWindow::ShowHeldFields() {
  const qs::HeldFields& held = Held();
  for (SoundView* v : findChildren<SoundView*>(Qt::FindDirectChildrenOnly))
    for (QWidget* w : v->findChildren<QWidget*>()) {
      const std::vector<const qs::Field*> fields = TaggedFields(w);
      if (fields.empty()) continue;
      // A held field is known by its block's offset and the address of its row. The ten drum
      // columns share the same rows, so the offset is what tells drum 2's pan from drum 3's. A
      // control with several fields is marked as soon as one of them is held.
      ShowHeld(w, std::any_of(fields.begin(), fields.end(),
                              [&](const qs::Field* f) { return held.count({v->BlockOffset(), f}) > 0; }));
    }
}

void ProgramWindow::SetHeld(std::size_t offset, const qs::Field& field, bool held) {
  if (held)
    Held().insert({offset, &field});
  else
    Held().erase({offset, &field});
  ShowHeldFields();
}

qs::SampleLists ProgramWindow::SampleLists() const {
  // A missing pop-up and an empty list both count as no list, and with neither the result is
  // empty. The lambdas below keep pointers into lists this window owns, so the result must not
  // outlive the window.
  const qs::BankList* keyboard = keyboard_samples_ && !keyboard_samples_->List().empty() ? &keyboard_samples_->List() : nullptr;
  const qs::BankList* drum = drum_samples_ && !drum_samples_->List().empty() ? &drum_samples_->List() : nullptr;
  if (!keyboard && !drum) return {};
  auto list = [keyboard, drum](bool d) { return d ? drum : keyboard; };
  // Gives the number of entries in a group, and 0 outside the list: with 3 groups, group 3 yields
  // 0. The second function gives the number of groups.
  return {[list](bool d, int group) {
            const qs::BankList* l = list(d);
            return l && group >= 0 && std::size_t(group) < l->groups.size() ? int(l->groups[std::size_t(group)].entries.size()) : 0;
          },
          [list](bool d) { return list(d) ? int(list(d)->groups.size()) : 0; }};
}

std::uint8_t* ProgramWindow::Program() const { return sound_ - SoundOffset(); }

std::size_t ProgramWindow::SoundOffset() const { return qs::ProgramSoundOffset(index_); }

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

// A group or number beyond the lists shows as stored ("Group 32 #5"), in the colour
// of what is not in the lists; it stays stored until another sample is chosen.
void ProgramWindow::ShowSampleName(QLabel* display, int group, int number) const {
  const ListPopUp* samples = Samples();
  if (!samples || !display) return;
  const bool known = SampleName(samples->List(), group, number).has_value();
  SetTextColour(display, !known ? kUnknownColour : number == 0 ? kOffColour : QColor(0, 0, 0));
  display->setText(SampleLabel(samples->List(), group, number));
}

// The pop-up's item for the sample the view (or its drum) holds.
QAction* ProgramWindow::CurrentSampleItem(SoundView* view, QMenu* popup) const {
  return SampleItem(popup, view->SampleGroup(), view->SampleNumber());
}

// A secondary click anywhere in the content offers the sample pop-up of the current
// layout; the choice is stored into the drum (or sound) under the pointer.
void ProgramWindow::ChooseSample(QWidget* target, QPoint where) {
  if (!target || target == menu_bar_ || menu_bar_->isAncestorOf(target)) return;
  QWidget* w = target;
  // Climbs to the direct child of the window and converts the point at each step. A click at 3, 4
  // in a control placed at 50, 100 in the view becomes 53, 104, the view coordinates that
  // mapToGlobal needs below.
  while (w->parentWidget() && w->parentWidget() != this) {
    where = w->mapToParent(where);
    w = w->parentWidget();
  }
  auto* view = qobject_cast<SoundView*>(w);
  if (!view) return;
  QMenu* popup = SamplePopUp();
  // Over a control, the menu also offers to hold its field.
  QWidget* control = TaggedControlAt(target, view);
  if (control) return HoldField(view, TaggedFields(control), popup, view->mapToGlobal(where));
  if (!popup) return;
  // The pop-up runs its own event loop, in which the window may close or switch layout.
  QPointer<ProgramWindow> self(this);
  QPointer<SoundView> held(view);
  // exec places the menu so that the item passed to it lies at the given point, so the menu opens
  // on the current sample.
  QAction* at = MarkCurrent(popup, CurrentSampleItem(view, popup));
  QAction* chosen = popup->exec(view->mapToGlobal(where), at);
  if (!self || !held || !chosen) return;
  QMenu* holder = nullptr;
  // Finds the submenu the choice came from. The item's position in it goes to SetSample along with
  // the item's data, so the order within a submenu matters; a choice outside the submenus stores
  // nothing.
  for (QAction* a : popup->actions())
    if (a->menu() && a->menu()->actions().contains(chosen)) holder = a->menu();
  if (!holder) return;
  view->SetSample(chosen->data().toInt(), int(holder->actions().indexOf(chosen)), mnemonics::Shown(chosen->text()));
}

// Shows the sample menu with "Hold" at its end, one item for each field of the control
// (alone when there is no sample menu): Hold holds or releases the field, a sample is
// stored as from the sample menu.
void ProgramWindow::HoldField(SoundView* view, const std::vector<const qs::Field*>& fields, QMenu* popup, QPoint at) {
  QPointer<ProgramWindow> self(this);
  QPointer<SoundView> held(view);
  // Taken before the menu opens, because SetHeld needs only the offset and not the view, which may
  // be replaced meanwhile.
  const std::size_t offset = view->BlockOffset();
  QMenu alone;
  QMenu* menu = popup ? popup : &alone;
  if (popup) MarkCurrent(popup, CurrentSampleItem(view, popup));
  // After the samples, so that the groups keep their places.
  QAction* separator = menu->isEmpty() ? nullptr : menu->addSeparator();
  std::vector<QAction*> holds;
  for (const qs::Field* f : fields) {
    auto* hold = new QAction(HoldLabel(*f), menu);
    hold->setObjectName("HoldField");
    hold->setCheckable(true);
    hold->setChecked(Held().count({offset, f}) > 0);
    menu->addAction(hold);
    holds.push_back(hold);
  }
  QAction* chosen = menu->exec(at);
  if (separator) menu->removeAction(separator);
  delete separator;
  // What was chosen is copied out here, before the items are deleted below. exec has already
  // toggled a checkable item, so isChecked gives the new state: a held field's item comes back
  // unticked and the field is released.
  const auto it = std::find(holds.begin(), holds.end(), chosen);
  const bool hold = it != holds.end();
  const bool on = hold && (*it)->isChecked();
  const qs::Field* field = hold ? fields[std::size_t(it - holds.begin())] : nullptr;
  // The sample pop-up is used again for other controls, so the items of this control must not stay
  // in it.
  for (QAction* a : holds) {
    menu->removeAction(a);
    delete a;
  }
  if (!self) return;
  if (hold) return SetHeld(offset, *field, on);
  if (!chosen || !popup || !held) return;
  QMenu* holder = nullptr;
  for (QAction* a : popup->actions())
    if (a->menu() && a->menu()->actions().contains(chosen)) holder = a->menu();
  if (holder) view->SetSample(chosen->data().toInt(), int(holder->actions().indexOf(chosen)), mnemonics::Shown(chosen->text()));
}

// Rebuilds the content for the other layout. Only the type bit changes: the new views
// read the same bytes through the other layout.
void ProgramWindow::SwitchLayout(int type) {
  if (type != 0 && type != 1) return;
  // The old views go before the type bit changes, so none is left that reads the bytes through the
  // former layout.
  for (SoundView* v : findChildren<SoundView*>(Qt::FindDirectChildrenOnly)) delete v;
  qs::SetSoundType(sound_, type == 1);
  session_->Commit();
  // Needed when the call does not come from the menu. It emits no triggered, so SwitchLayout is
  // not entered again.
  types_[type]->setChecked(true);
  BuildContent();
  // "Enable" shows the enable bit of the layout now in use.
  enable_->setChecked(qs::Read(sound_, SoundRow(sound_, "pena"_4cc)) != 0);
  chrome_->SetDisabled(!enable_->isChecked());
}
