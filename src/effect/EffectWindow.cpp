#include "effect/EffectWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <array>
#include <cstring>

#include "app/Alert.h"
#include "app/link/LiveQueue.h"
#include "controls/DirectEdit.h"
#include "data/edit/EditSession.h"
#include "controls/Frame.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "effect/ColorView.h"
#include "effect/EffectBlockView.h"
#include "effect/EffectModulationView.h"
#include "effect/blocks/Blocks.h"
#include "library/ItemLink.h"
#include "library/MyProgramItem.h"

using qs::operator""_4cc;

struct EffectWindow::Route {
  qs::FourCC what;
  void (EffectWindow::*handle)(const EffectMessage&);
};

// Every block view's code goes to the one block handler: the message names the control,
// whose table row names the layout row.
const EffectWindow::Route EffectWindow::kRoutes[] = {
    {"c0p1"_4cc, &EffectWindow::StoreBlock}, {"c0p3"_4cc, &EffectWindow::StoreBlock},
    {"c1p1"_4cc, &EffectWindow::StoreBlock}, {"c1p3"_4cc, &EffectWindow::StoreBlock},
    {"c4p1"_4cc, &EffectWindow::StoreBlock}, {"c0d1"_4cc, &EffectWindow::StoreBlock},
    {"c0d3"_4cc, &EffectWindow::StoreBlock}, {"c0d4"_4cc, &EffectWindow::StoreBlock},
    {"c1d1"_4cc, &EffectWindow::StoreBlock}, {"c4d1"_4cc, &EffectWindow::StoreBlock},
    {"c0r1"_4cc, &EffectWindow::StoreBlock}, {"c0r2"_4cc, &EffectWindow::StoreBlock},
    {"c0r4"_4cc, &EffectWindow::StoreBlock}, {"c1r1"_4cc, &EffectWindow::StoreBlock},
    {"c1r2"_4cc, &EffectWindow::StoreBlock}, {"c4r1"_4cc, &EffectWindow::StoreBlock},
    {"c2p1"_4cc, &EffectWindow::StoreBlock}, {"efle"_4cc, &EffectWindow::StoreBlock},
    {"efov"_4cc, &EffectWindow::StoreBlock}, {"efeq"_4cc, &EffectWindow::StoreBlock},
    {"efmo"_4cc, &EffectWindow::StoreRoute}, {"efcc"_4cc, &EffectWindow::ChangeConfiguration},
};

namespace {

const qs::Field& ConfigurationRow() {
  const qs::Field* f = qs::FindByName(qs::kEffectConfigurations[0], "Effect", "Configuration");
  Q_ASSERT(f);
  return *f;
}

}  // namespace

EffectWindow::EffectWindow(MyProgramItem* item, std::uint8_t* effect, QPoint topLeft,
                           const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), item_(item), effect_(effect) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  const QRect frame = Frame{topLeft.x(), topLeft.y(), topLeft.x() + 602, topLeft.y() + 587}.Rect();
  move(frame.topLeft());
  setFixedSize(frame.size());

  configuration_ = qs::EffectConfiguration(effect_);
  background_ = new ColorView(this);
  BuildMenus();
  direct_->SetReloader([this] { Reload(); });
  direct_->Attach(item_ ? item_->EditSessionOf(qs::RecordKind::Effect)
                        : std::make_shared<qs::EditSession>(qs::RecordKind::Effect, effect_));
  BuildRoutes();
  SetConfiguration(configuration_);
  if (!direct_->IsComparing()) direct_->Session()->SetOpened();
}

void EffectWindow::BuildRoutes() {
  route1_ = new EffectModulationView(QPoint(302, 497), 1, effect_, this);
  route2_ = new EffectModulationView(QPoint(453, 497), 2, effect_, this);
  for (EffectModulationView* panel : {route1_, route2_}) {
    connect(panel, &EffectModulationView::Posted, this, &EffectWindow::MessageReceived);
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
  if (QAction* a = configuration_group_->actions().value(configuration)) a->setChecked(true);
  SetConfiguration(configuration);
}

EffectWindow::~EffectWindow() = default;

void EffectWindow::BuildMenus() {
  menu_bar_ = new QMenuBar(this);
  menu_bar_->setObjectName("SPWMB");
  menu_bar_->setGeometry(0, 0, width(), 20);

  QMenu* configurations = menu_bar_->addMenu("Configuration");
  configuration_group_ = new QActionGroup(configurations);
  for (std::size_t i = 0; i < qs::kEffectConfigurationNames.size(); ++i) {
    QAction* a = configurations->addAction(qs::kEffectConfigurationNames[i]);
    a->setCheckable(true);
    a->setChecked(int(i) == configuration_);
    configuration_group_->addAction(a);
    connect(a, &QAction::triggered, this, [this, a, i] {
      MessageReceived(EffectMessage{.what = "efcc"_4cc, .source = a, .value = int(i)});
    });
  }
  direct_ = new DirectEdit(this, menu_bar_, [this] { return item_ ? item_->SendEffectNow() : -1; },
                           DirectEdit::Wording::Seconds, &ItemLiveQueue(), TransmissionError);
}

void EffectWindow::MessageReceived(const EffectMessage& message) {
  for (const Route& r : kRoutes)
    if (r.what == message.what) return (this->*r.handle)(message);
}

// Builds the blocks of the configuration after writing it into the record (a stored
// 5..15 opens as 0 and is written back as 0).
void EffectWindow::SetConfiguration(int configuration) {
  configuration_ = configuration;
  const qs::Layout& layout = qs::kEffectConfigurations[configuration];
  Store(ConfigurationRow(), configuration);
  for (const effect::GridPlace& place : effect::BlockGrid(configuration)) {
    auto* view = new EffectBlockView(*place.table, place.instance, effect_, layout, place.origin, this);
    connect(view, &EffectBlockView::Posted, this, &EffectWindow::MessageReceived);
    blocks_.push_back(view);
    view->AttachedToWindow();
    view->show();
  }
}

void EffectWindow::RemoveView() {
  for (EffectBlockView* view : blocks_) delete view;
  blocks_.clear();
}

void EffectWindow::Store(const qs::Field& row, int value) {
  std::array<std::uint8_t, qs::kEffectSize> before;
  std::memcpy(before.data(), effect_, before.size());
  qs::SetDisplay(effect_, row, value);
  if (std::memcmp(before.data(), effect_, before.size()) == 0) return;
  direct_->RecordChanged();
}

void EffectWindow::StoreBlock(const EffectMessage& m) {
  if (!m.view || !m.control) return;
  const qs::Field* row = m.view->StoreRow(*m.control);
  if (!row) return;
  Store(*row, m.value);
  if (m.control->kind == effect::Kind::TypeMenu) m.view->Reshape();
}

void EffectWindow::StoreRoute(const EffectMessage& m) {
  if (!m.field) return;
  const char* name = nullptr;
  if (std::strcmp(m.field, "mod_source") == 0) name = "Source";
  else if (std::strcmp(m.field, "destination") == 0) name = "Destination";
  else if (std::strcmp(m.field, "level") == 0) name = "Level";
  if (!name) return;
  const qs::Field* row = qs::FindByName(qs::kEffectConfigurations[configuration_],
                                        m.number == 1 ? "Modulation 1" : "Modulation 2", name);
  if (row) Store(*row, m.value);
}

void EffectWindow::ChangeConfiguration(const EffectMessage& m) {
  if (m.value < 0 || m.value >= qs::kEffectConfigurationCount) return;
  route1_->SetConfiguration(m.value);
  route2_->SetConfiguration(m.value);
  RemoveView();
  SetConfiguration(m.value);
}

void EffectWindow::closeEvent(QCloseEvent* event) {
  direct_->Pulse()->stop();
  if (item_) item_->CloseEditEffect();
  event->accept();
}
