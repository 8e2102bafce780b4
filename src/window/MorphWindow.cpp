/*
 * Blends two program items under a slider and can play and keep the result. The constructor copies
 * both ends; from then on each slider move goes through MoveTo, which writes the blend into
 * program_ and effect_ in place and has the edit sessions commit it. The sessions were given the
 * addresses of those two buffers, so neither vector may be resized or reassigned once they exist.
 * SetLive and the failure watch switch both sessions together, and Keep builds a library item from
 * whatever the point holds at that moment.
 */
#include "window/MorphWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "data/edit/EditSession.h"
#include "data/edit/Morph.h"
#include "data/edit/RecordDiff.h"
#include "library/Library.h"
#include "library/LibraryHistory.h"
#include "ui/Alert.h"

namespace {

// A null record gives an empty vector, which is how the rest of the window tells that there is no
// effect.
std::vector<std::uint8_t> Copy(const std::uint8_t* record, qs::RecordKind kind) {
  if (!record) return {};
  return {record, record + qs::RecordSize(kind)};
}

// How many fields move between the ends and how many switch at the middle.
QString Counts(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
               const std::vector<std::uint8_t>& ea, const std::vector<std::uint8_t>& eb) {
  // Effects are compared only when both vectors are filled. If A alone had an effect, eb is
  // already a copy of ea and adds no differences.
  const qs::RecordDiff d = qs::DiffProgramItems(a.data(), ea.empty() ? nullptr : ea.data(), b.data(),
                                                eb.empty() || ea.empty() ? nullptr : eb.data());
  int moving = 0, switching = 0;
  for (const qs::DiffGroup& g : d.groups)
    for (const qs::DiffRow& r : g.rows) (r.inA && r.inB && qs::MorphsSmoothly(*r.field) ? moving : switching)++;
  return QString("%1 field%2 move between A and B, %3 switch%4 at the middle.")
      .arg(moving)
      .arg(moving == 1 ? "" : "s")
      .arg(switching)
      .arg(switching == 1 ? "es" : "");
}

}  // namespace

MorphWindow::MorphWindow(Library& library, MyProgramItem* a, MyProgramItem* b, qs::LiveSender* live,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), library_(library), a_item_(a), b_item_(b), sender_(live) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("MorphWindow");
  setWindowTitle(QString("Morph %1 to %2").arg(a->Name(), b->Name()));
  a_ = Copy(a->GetProgram(), qs::RecordKind::Program);
  b_ = Copy(b->GetProgram(), qs::RecordKind::Program);
  // The effects morph when both items have one; otherwise the point has A's (or none).
  ea_ = Copy(a->GetEffect(), qs::RecordKind::Effect);
  eb_ = b->GetEffect() && !ea_.empty() ? Copy(b->GetEffect(), qs::RecordKind::Effect) : ea_;
  program_ = a_;
  effect_ = ea_;

  auto* layout = new QVBoxLayout(this);
  auto* ends = new QGridLayout;
  auto* nameA = new QLabel("A: " + a->Name(), this);
  auto* nameB = new QLabel("B: " + b->Name(), this);
  nameB->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  point_ = new QLabel(this);
  point_->setObjectName("MorphPoint");
  point_->setAlignment(Qt::AlignCenter);
  ends->addWidget(nameA, 0, 0);
  ends->addWidget(point_, 0, 1);
  ends->addWidget(nameB, 0, 2);
  ends->setColumnStretch(0, 1);
  ends->setColumnStretch(2, 1);
  layout->addLayout(ends);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("MorphSlider");
  slider_->setRange(0, qs::kMorphSteps);
  slider_->setPageStep(10);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(10);
  layout->addWidget(slider_);
  auto* counts = new QLabel(Counts(a_, b_, ea_, eb_), this);
  counts->setObjectName("MorphCounts");
  counts->setWordWrap(true);
  layout->addWidget(counts);
  auto* row = new QHBoxLayout;
  live_box_ = new QCheckBox("&Live: the QS plays each point", this);
  live_box_->setObjectName("MorphLive");
  live_box_->setEnabled(sender_ != nullptr);
  row->addWidget(live_box_);
  row->addStretch(1);
  keep_ = new QPushButton("&Keep", this);
  keep_->setObjectName("MorphKeep");
  keep_->setToolTip("A new program item after B with the point as it is now");
  row->addWidget(keep_);
  layout->addLayout(row);

  const qs::RecordKind kinds[2] = {qs::RecordKind::Program, qs::RecordKind::Effect};
  std::vector<std::uint8_t>* records[2] = {&program_, &effect_};
  for (int k = 0; k < 2; ++k) {
    // An empty effect gets no session, so sessions_[1] may stay null and each loop over the
    // sessions has to test for that.
    if (records[k]->empty()) continue;
    sessions_[k] = std::make_shared<qs::EditSession>(kinds[k], records[k]->data());
    // A failed line turns Live off: the box follows (the alert is told once).
    watch_[k] = sessions_[k]->Watch([this, k](qs::EditSession::Event e) {
      if (e != qs::EditSession::Event::LiveFailed) return;
      // The blocker keeps setChecked from running SetLive through the toggled signal; the direct
      // call turns off both sessions, not just the one that failed.
      const QSignalBlocker block(live_box_);
      live_box_->setChecked(false);
      SetLive(false);
      if (sessions_[k]->TakeFailure()) TransmissionError();
    });
  }
  connect(slider_, &QSlider::valueChanged, this, &MorphWindow::MoveTo);
  connect(live_box_, &QCheckBox::toggled, this, &MorphWindow::SetLive);
  connect(keep_, &QPushButton::clicked, this, [this] { Keep(); });
  // The slider already stands at 0 and would emit no valueChanged, so the first point and its
  // label are made by hand.
  MoveTo(0);
  resize(460, sizeHint().height());
}

MorphWindow::~MorphWindow() {
  for (int k = 0; k < 2; ++k)
    if (sessions_[k]) {
      // The watch captures this window, and a shared session may outlive it. It is taken off
      // before Live goes off, so that switching off cannot call back into a window being
      // destroyed.
      sessions_[k]->Unwatch(watch_[k]);
      sessions_[k]->SetLive(false);
    }
}

void MorphWindow::MoveTo(int percent) {
  point_->setText(QString("%1 %").arg(percent));
  qs::Morph(qs::RecordKind::Program, a_.data(), b_.data(), percent, program_.data());
  if (!effect_.empty()) qs::Morph(qs::RecordKind::Effect, ea_.data(), eb_.data(), percent, effect_.data());
  // Each session finds what this step changed and, while Live, sends just that.
  for (const auto& s : sessions_)
    if (s) s->Commit();
}

void MorphWindow::SetLive(bool on) {
  for (const auto& s : sessions_) {
    if (!s) continue;
    // The sender is attached at the first switch-on and then kept. The function passed with it
    // queues work to the thread of qApp, where the event loop runs it.
    if (on && !s->Sender())
      s->SetSender(sender_, [](std::function<void()> f) {
        QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
      });
    s->SetLive(on);
  }
}

MyProgramItem* MorphWindow::Keep() {
  const int row = library_.Programs().IndexOf(b_item_);
  if (row < 0) return nullptr;
  auto item = std::make_unique<MyProgramItem>(
      program_, effect_.empty() ? std::nullopt : std::optional<std::vector<std::uint8_t>>(effect_),
      effect_.empty() ? MyProgramItem::kProgram : MyProgramItem::kProgramAndEffect);
  // "Alpha 40": the nearer end's name (which the point carries), shortened, and the point.
  const QString suffix = QString(" %1").arg(slider_->value());
  // The suffix stays whole and the name is cut so that both fit in 10 characters: at 40 the suffix
  // takes 3, so "Warm Piano" becomes "Warm Pi 40"; at 100 the name has 6 left.
  item->SetText(item->Name().trimmed().left(10 - int(suffix.size())) + suffix);
  // Taken before the unique_ptr moves away; the item then belongs to the list, so the caller must
  // not delete it.
  MyProgramItem* raw = item.get();
  std::vector<std::unique_ptr<LibraryItem>> items;
  items.push_back(std::move(item));
  LibraryHistory* history = library_.History();
  if (history) history->BeginGroup("Keep Morph");
  library_.Programs().Insert(row + 1, std::move(items));
  if (history) history->EndGroup();
  return raw;
}
