/*
 * Compares two program items, or one item with the instrument's edit buffer, and shows the
 * differing fields as a tree of groups and rows. The records are copied into two sides and diffed
 * into diff_, and each field's row carries its indexes into diff_ so that a double-click can find
 * it again. Against the instrument, the second side is filled by two chained requests, program
 * then effect. AskInstrument therefore has to follow construction, and Refresh shows nothing until
 * the program has come.
 */
#include "window/DiffWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/FieldTag.h"
#include "data/edit/EditSession.h"
#include "effect/EffectWindow.h"
#include "library/ItemList.h"
#include "library/MyProgramItem.h"
#include "program/ProgramWindow.h"
#include "window/EditorRegistry.h"

namespace {

constexpr int kGroupRole = Qt::UserRole;
constexpr int kRowRole = Qt::UserRole + 1;
constexpr const char* kInstrumentName = "QS edit buffer";

// Copying lets a side outlive the item's own record. A null record becomes an empty vector, which
// Data turns back into nullptr for the diff.
std::vector<std::uint8_t> Copy(const std::uint8_t* record, qs::RecordKind kind) {
  if (!record) return {};
  return {record, record + qs::RecordSize(kind)};
}

const std::uint8_t* Data(const std::vector<std::uint8_t>& v) { return v.empty() ? nullptr : v.data(); }

QString Shown(const qs::DiffRow& r, bool first) {
  if (!(first ? r.inA : r.inB)) return QString::fromUtf8("—");
  return QString::fromStdString(first ? r.a : r.b);
}

}  // namespace

DiffWindow::DiffWindow(ItemList& programs, MyProgramItem* a, MyProgramItem* b, QWidget* parent)
    : QWidget(parent, Qt::Window), programs_(programs), instrument_(b == nullptr) {
  // The window deletes itself on closing, so anything that may call back later must not hold a
  // plain pointer to it.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("DiffWindow");
  a_.item = a;
  b_.item = b;
  const QString nameA = a->Name();
  const QString nameB = b ? b->Name() : QString(kInstrumentName);
  setWindowTitle(QString("Compare %1 With %2").arg(nameA, nameB));

  auto* layout = new QVBoxLayout(this);
  summary_ = new QLabel(this);
  summary_->setObjectName("DiffSummary");
  summary_->setWordWrap(true);
  layout->addWidget(summary_);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName("DiffRows");
  tree_->setColumnCount(3);
  tree_->setHeaderLabels({"Field", nameA, nameB});
  tree_->setRootIsDecorated(true);
  tree_->setUniformRowHeights(true);
  tree_->setAlternatingRowColors(true);
  tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  tree_->header()->setStretchLastSection(false);
  layout->addWidget(tree_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  refresh_ = new QPushButton("&Refresh", this);
  refresh_->setObjectName("DiffRefresh");
  buttons->addWidget(refresh_);
  layout->addLayout(buttons);
  connect(refresh_, &QPushButton::clicked, this, &DiffWindow::Refresh);
  // Mouse events of a scrolling view arrive at its viewport, so the filter sits there and not on
  // the tree.
  tree_->viewport()->installEventFilter(this);
  resize(560, 520);
  if (instrument_)
    summary_->setText("Asking the QS for its edit buffer…");
  else
    Refresh();
}

DiffWindow::~DiffWindow() = default;

bool DiffWindow::eventFilter(QObject* watched, QEvent* event) {
  // The view's own double-click would first toggle a group; a field's row opens its editor.
  if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    QTreeWidgetItem* item = tree_->itemAt(mouse->position().toPoint());
    // Only field rows have a parent. A double-click on a group heading goes on to the view, which
    // expands or collapses it.
    if (mouse->button() == Qt::LeftButton && item && item->parent()) {
      OpenAt(std::size_t(item->data(0, kGroupRole).toULongLong()),
             std::size_t(item->data(0, kRowRole).toULongLong()));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The sides don't own their items, so a pointer may be stale; membership in the list is checked
// before Read or OpenAt uses it. A null item counts as gone.
bool DiffWindow::Alive(const MyProgramItem* item) const {
  return item && programs_.IndexOf(item) >= 0;
}

void DiffWindow::Read(Side& side) const {
  if (!Alive(side.item)) return;  // a removed item keeps what it held
  side.program = Copy(side.item->GetProgram(), qs::RecordKind::Program);
  side.effect = Copy(side.item->GetEffect(), qs::RecordKind::Effect);
}

void DiffWindow::Refresh() {
  Read(a_);
  // The instrument's side has no item to read. Refreshing such a comparison rereads the first item
  // only and sets it against the buffer fetched earlier, without asking again.
  if (!instrument_) Read(b_);
  if (instrument_ && !fetched_) return;
  diff_ = qs::DiffProgramItems(Data(a_.program), Data(a_.effect), Data(b_.program), Data(b_.effect));
  Show();
}

void DiffWindow::Show() {
  tree_->clear();
  QFont bold = tree_->font();
  bold.setBold(true);
  for (std::size_t g = 0; g < diff_.groups.size(); ++g) {
    const qs::DiffGroup& group = diff_.groups[g];
    auto* top = new QTreeWidgetItem(tree_);
    top->setText(0, QString("%1  (%2)").arg(QString::fromStdString(group.name)).arg(group.rows.size()));
    top->setFont(0, bold);
    top->setFirstColumnSpanned(true);
    for (std::size_t r = 0; r < group.rows.size(); ++r) {
      const qs::DiffRow& row = group.rows[r];
      auto* item = new QTreeWidgetItem(top);
      item->setText(0, QString::fromStdString(row.label));
      item->setText(1, Shown(row, true));
      item->setText(2, Shown(row, false));
      item->setToolTip(0, "Double-click to open the editor at this field");
      // These indexes fit diff_ because Refresh rebuilds the tree each time it replaces the diff.
      item->setData(0, kGroupRole, qulonglong(g));
      item->setData(0, kRowRole, qulonglong(r));
    }
  }
  tree_->expandAll();
  tree_->resizeColumnToContents(1);
  tree_->resizeColumnToContents(2);
  const std::size_t n = diff_.Count();
  // The verb takes its "s" when the noun does not: one field gives "1 field differs in 1 group",
  // three fields in two groups give "3 fields differ in 2 groups".
  summary_->setText(n == 0 ? QString("The two are the same in every field.")
                           : QString("%1 field%2 differ%3 in %4 group%5. Double-click a field to edit it.")
                                 .arg(n)
                                 .arg(n == 1 ? "" : "s")
                                 .arg(n == 1 ? "s" : "")
                                 .arg(diff_.groups.size())
                                 .arg(diff_.groups.size() == 1 ? "" : "s"));
}

void DiffWindow::OpenAt(std::size_t group, std::size_t index) {
  if (group >= diff_.groups.size() || index >= diff_.groups[group].rows.size()) return;
  if (!Alive(a_.item)) return;
  const qs::DiffRow& row = diff_.groups[group].rows[index];
  MyProgramItem* item = a_.item;
  QWidget* window = nullptr;
  if (row.kind == qs::RecordKind::Effect) {
    // Opening fails when the item has no effect or the limit of open effect editors is reached;
    // nothing is shown then.
    if (!Editors().EditEffect(item)) return;
    window = Editors().EffectEditor(item);
  } else {
    if (!Editors().EditProgram(item)) return;
    // A row that belongs to no sound has a negative index, which is raised to 0 and so opens the
    // first window; sound 2 opens the third.
    window = Editors().ProgramWindows(item)[std::size_t(std::max(row.sound, 0))];
  }
  if (!window) return;
  // A field the first item does not use has no control there: its window comes forward.
  ShowFieldControl(window, *row.field, std::max(row.drum, 0));
}

void DiffWindow::AskInstrument(qs::LiveSender* sender) {
  // Queues the function on the application object's thread, to run from its event loop and not
  // inside the caller.
  const auto hop = [](std::function<void()> f) {
    QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
  };
  const qs::RecordKind kinds[2] = {qs::RecordKind::Program, qs::RecordKind::Effect};
  for (int k = 0; k < 2; ++k) {
    // The scratch record gets its full size before the session is given its address; resizing it
    // later could leave the session with a dangling pointer.
    scratch_[k].assign(qs::RecordSize(kinds[k]), 0);
    asking_[k] = std::make_shared<qs::EditSession>(kinds[k], scratch_[k].data());
    asking_[k]->SetSender(sender, hop);
  }
  // An answer can come after the window was closed and deleted. The guarded pointer is null by
  // then, and the callbacks return without touching any member.
  QPointer<DiffWindow> self(this);
  const auto failure = [](qs::EditSession::Got got) -> QString {
    switch (got) {
      case qs::EditSession::Got::NoConnection: return "There is no connection to a QS.";
      case qs::EditSession::Got::NoAnswer: return "The QS did not answer.";
      case qs::EditSession::Got::NotARecord: return "The QS answered with no edit buffer.";
      case qs::EditSession::Got::Loaded: break;
    }
    return {};
  };
  // The program first, then the effect; each answer is loaded into its scratch record.
  const bool asked = asking_[0]->GetFromInstrument([self, failure](qs::EditSession::Got got) {
    if (!self) return;
    if (got != qs::EditSession::Got::Loaded) return self->Fetched(std::nullopt, std::nullopt, failure(got));
    self->asking_[1]->GetFromInstrument([self, failure](qs::EditSession::Got got) {
      if (!self) return;
      // A missing effect does not discard the program: what did arrive is still compared, and the
      // reason is passed along.
      if (got != qs::EditSession::Got::Loaded) return self->Fetched(self->scratch_[0], std::nullopt, failure(got));
      self->Fetched(self->scratch_[0], self->scratch_[1], {});
    });
  });
  if (!asked) Fetched(std::nullopt, std::nullopt, "There is no connection to a QS.");
}

void DiffWindow::Fetched(std::optional<std::vector<std::uint8_t>> program,
                         std::optional<std::vector<std::uint8_t>> effect, const QString& failure) {
  if (!program) {
    summary_->setText("Could not get the QS edit buffer. " + failure);
    return;
  }
  // This has to be set before the Refresh below, which returns early for an instrument comparison
  // that has nothing fetched.
  fetched_ = true;
  b_.program = std::move(*program);
  b_.effect = effect ? std::move(*effect) : std::vector<std::uint8_t>{};
  Refresh();
  // Added after Refresh, because Show rewrites the whole summary.
  if (!failure.isEmpty()) summary_->setText(summary_->text() + " (No effect edit buffer: " + failure + ")");
}
