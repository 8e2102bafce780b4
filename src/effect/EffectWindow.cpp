/*
 * Edits one effect record through menus, two modulation panels and a grid of blocks that share one
 * session. The order of construction matters: BuildMenus creates direct_, which must be attached
 * to a session before BuildRoutes and SetConfiguration ask for it. Choosing a configuration
 * replaces the blocks but keeps the panels, while Reload replaces both.
 */
#include "effect/EffectWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QPointer>
#include <algorithm>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <array>
#include <cstring>

#include "ui/Alert.h"
#include "ui/Mnemonics.h"
#include "app/link/LiveQueue.h"
#include "controls/DirectEdit.h"
#include "controls/EditorChrome.h"
#include "controls/FieldTag.h"
#include "controls/HoldMark.h"
#include "data/edit/EditSession.h"
#include "controls/Frame.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "effect/ColorView.h"
#include "effect/EffectBlockView.h"
#include "effect/EffectModulationView.h"
#include "effect/blocks/Blocks.h"
#include "data/edit/RecordParts.h"
#include "library/Clipboard.h"
#include "library/EditStep.h"
#include "library/SynthLine.h"
#include "library/MyProgramItem.h"

using qs::operator""_4cc;


namespace {

// The row comes from the layout of configuration 0 whatever the current one is, so the number is
// written through the same row each time.
const qs::Field& ConfigurationRow() {
  const qs::Field* f = qs::FindByName(qs::kEffectConfigurations[0], "Effect", "Configuration");
  Q_ASSERT(f);
  return *f;
}

}  // namespace

EffectWindow::EffectWindow(MyProgramItem* item, std::uint8_t* effect, QPoint topLeft,
                           const QString& title, SynthLine* line, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), item_(item), line_(line), effect_(effect) {
  // Qt deletes the window once its close is accepted, so it must be created with new, and a plain
  // pointer to it is not valid afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  const QRect frame = Frame{topLeft.x(), topLeft.y(), topLeft.x() + 602, topLeft.y() + 587}.Rect();
  move(frame.topLeft());
  setFixedSize(frame.size());

  // Read before BuildMenus, which checks the menu item of this configuration.
  configuration_ = qs::EffectConfiguration(effect_);
  background_ = new ColorView(this);
  BuildMenus();
  direct_->SetReloader([this] { Reload(); });
  // With an item the session is asked of it; otherwise the window makes one of its own over the
  // given bytes.
  direct_->Attach(item_ ? item_->EditSessionOf(qs::RecordKind::Effect)
                        : std::make_shared<qs::EditSession>(qs::RecordKind::Effect, effect_));
  BuildRoutes();
  SetConfiguration(configuration_);
  // This comes after the views are built, because building them stores the configuration and the
  // marked types in the session.
  if (!direct_->IsComparing()) direct_->Session()->SetOpened();
}

void EffectWindow::BuildRoutes() {
  route1_ = new EffectModulationView(QPoint(302, 497), 1, direct_->Session(), this);
  route2_ = new EffectModulationView(QPoint(453, 497), 2, direct_->Session(), this);
  for (EffectModulationView* panel : {route1_, route2_}) {
    panel->AttachedToWindow();
    panel->show();
  }
}

// The record was replaced (the QS edit buffer loaded into it): every view is built
// again from it.
void EffectWindow::Reload() {
  delete route1_;
  delete route2_;
  BuildRoutes();
  RemoveView();
  const int configuration = qs::EffectConfiguration(effect_);
  // An index beyond the list gives null and is skipped. setChecked does not emit triggered, so
  // ChangeConfiguration does not run and the blocks are built only once, by the call below.
  if (QAction* a = configuration_group_->actions().value(configuration)) a->setChecked(true);
  SetConfiguration(configuration);
}

EffectWindow::~EffectWindow() = default;

void EffectWindow::BuildMenus() {
  menu_bar_ = new QMenuBar(this);
  menu_bar_->setObjectName("SPWMB");
  menu_bar_->setGeometry(0, 0, width(), 20);

  QMenu* edit = menu_bar_->addMenu("&Edit");
  copy_ = edit->addAction("C&opy Effect");
  copy_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(copy_, &QAction::triggered, this, [this] { TonaricClipboard().SetPart(qs::CopyEffect(effect_)); });
  paste_ = edit->addAction("&Paste Effect");
  paste_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  connect(paste_, &QAction::triggered, this, [this] {
    // The clipboard is looked up again here, because the shortcut can trigger the action without
    // the menu being opened. The step is committed only if there is a part and PasteEffect accepts
    // it.
    const qs::Part* part = TonaricClipboard().PartOf(qs::PartKind::Effect);
    if (part && qs::PasteEffect(effect_, *part)) CommitAsStep(item_, {direct_->Session()}, "Paste Effect");
  });
  for (QAction* a : {copy_, paste_}) a->setShortcutContext(Qt::WindowShortcut);
  connect(edit, &QMenu::aboutToShow, this,
          [this] { paste_->setEnabled(TonaricClipboard().PartOf(qs::PartKind::Effect) != nullptr); });

  QMenu* configurations = menu_bar_->addMenu("&Configuration");
  configuration_group_ = new QActionGroup(configurations);
  for (std::size_t i = 0; i < qs::kEffectConfigurationNames.size(); ++i) {
    QAction* a = configurations->addAction(qs::kEffectConfigurationNames[i]);
    a->setCheckable(true);
    a->setChecked(int(i) == configuration_);
    configuration_group_->addAction(a);
    // The index is captured by value, so each action keeps its own number after the loop has moved
    // on.
    connect(a, &QAction::triggered, this, [this, i] { ChangeConfiguration(int(i)); });
  }
  mnemonics::Give(configurations);
  // The item and the link are looked up at each send, not once here; without an item the result is
  // -1.
  direct_ = new DirectEdit(this, menu_bar_, [this] { return item_ ? item_->SendEffectNow(line_ ? line_->Link() : nullptr) : -1; },
                           DirectEdit::Wording::Seconds, line_, TransmissionError);
  // Built after direct_, whose compare item it takes.
  chrome_ = new EditorChrome(this, menu_bar_, direct_->CompareItem());
}

// Builds the blocks of the configuration after writing it into the record (a stored
// 5..15 opens as 0 and is written back as 0).
void EffectWindow::SetConfiguration(int configuration) {
  // The new views are appended to blocks_, so when blocks already exist the caller runs RemoveView
  // first.
  configuration_ = configuration;
  const qs::Layout& layout = qs::kEffectConfigurations[configuration];
  // The number goes into the record before any block is made, since the blocks read the record to
  // find which rows are in use.
  direct_->Session()->Set(ConfigurationRow(), 0, configuration);
  for (const effect::GridPlace& place : effect::BlockGrid(configuration)) {
    auto* view = new EffectBlockView(*place.table, place.instance, direct_->Session(), layout, place.origin, this);
    blocks_.push_back(view);
    view->AttachedToWindow();
    view->show();
  }
  // The title names the configuration: "Effect 3 — Reverbs".
  chrome_->SetDetail(qs::kEffectConfigurationNames[std::size_t(configuration)]);
  // The blocks are new widgets after each change, so the tab order and the hold marks have to be
  // set again.
  chrome_->OrderTabs();
  ShowHeldFields();
}

void EffectWindow::ShowHeldFields() {
  if (!item_) return;
  const qs::HeldFields& held = item_->Mutation().heldEffect;
  for (QWidget* w : findChildren<QWidget*>()) {
    const std::vector<const qs::Field*> fields = TaggedFields(w);
    // A control can carry several fields; one held field is enough to mark it.
    if (!fields.empty())
      ShowHeld(w, std::any_of(fields.begin(), fields.end(), [&](const qs::Field* f) { return held.count({0, f}) > 0; }));
  }
}

void EffectWindow::contextMenuEvent(QContextMenuEvent* event) {
  QWidget* control = TaggedControlAt(childAt(event->pos()), this);
  // Holds are kept in the item, so without an item, or away from a tagged control, the event gets
  // Qt's default handling.
  if (!control || !item_) return QWidget::contextMenuEvent(event);
  qs::HeldFields& held = item_->Mutation().heldEffect;
  QMenu menu;
  std::vector<std::pair<QAction*, const qs::Field*>> holds;
  for (const qs::Field* f : TaggedFields(control)) {
    QAction* a = menu.addAction(HoldLabel(*f));
    a->setObjectName("HoldField");
    a->setCheckable(true);
    a->setChecked(held.count({0, f}) > 0);
    holds.emplace_back(a, f);
  }
  // exec runs its own event loop, in which the window can be closed and deleted. The guarded
  // pointer then turns null, and no member may be touched after that.
  QPointer<EffectWindow> self(this);
  QAction* chosen = menu.exec(event->globalPos());
  if (!self || !chosen) return;
  for (const auto& [a, f] : holds) {
    if (a != chosen) continue;
    // Qt has already toggled the checkable action when exec returns, so isChecked gives the new
    // state, not the old one.
    if (a->isChecked())
      held.insert({0, f});
    else
      held.erase({0, f});
  }
  ShowHeldFields();
}

void EffectWindow::RemoveView() {
  for (EffectBlockView* view : blocks_) delete view;
  // Deleting a view removes it from its Qt parent but not from this vector, which would otherwise
  // keep dangling pointers.
  blocks_.clear();
}

void EffectWindow::ChangeConfiguration(int configuration) {
  if (configuration < 0 || configuration >= qs::kEffectConfigurationCount) return;
  // The panels are passed the number because the record still holds the old one until
  // SetConfiguration below writes it.
  route1_->SetConfiguration(configuration);
  route2_->SetConfiguration(configuration);
  RemoveView();
  SetConfiguration(configuration);
}

void EffectWindow::closeEvent(QCloseEvent* event) {
  // Accepting the close leads to the window's deletion, so the pulse is stopped first.
  direct_->Pulse()->Stop();
  event->accept();
}
