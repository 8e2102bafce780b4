/*
 * Carries the worker's library calls over the bridge to the real library, and turns progress
 * reports into status bar changes. Calls with a result go through Ask, the others straight through
 * bridge_.Run. The lambdas capture arguments and locals by reference, which holds only because the
 * worker waits until they have run. StartProgress clears the failure and the delivered count,
 * later reports set them, and Finish reads them for the closing label and step count.
 */
#include "transfer/WorkerLibrary.h"

#include <algorithm>

#include <QCheckBox>
#include <QLineEdit>

#include "ui/Alert.h"
#include "transfer/TransferLayout.h"
#include "transfer/TransferStatusBar.h"
#include "transfer/TransfertFromQSView.h"
#include "transfer/TransfertQSWindow.h"
#include "transfer/core/TransferEngine.h"

namespace qs {

int WorkerLibrary::ProgramCount() {
  return Ask<int>([&] { return library_.ProgramCount(); });
}
int WorkerLibrary::MixCount() {
  return Ask<int>([&] { return library_.MixCount(); });
}
int WorkerLibrary::GlobalCount() {
  return Ask<int>([&] { return library_.GlobalCount(); });
}
// The list comes back by value, so a selection changed later does not alter what the worker holds.
std::vector<int> WorkerLibrary::SelectedPrograms() {
  return Ask<std::vector<int>>([&] { return library_.SelectedPrograms(); });
}
std::vector<int> WorkerLibrary::SelectedMixes() {
  return Ask<std::vector<int>>([&] { return library_.SelectedMixes(); });
}
std::vector<int> WorkerLibrary::SelectedGlobals() {
  return Ask<std::vector<int>>([&] { return library_.SelectedGlobals(); });
}
ProgramRecords WorkerLibrary::ReadProgramItem(int index) {
  return Ask<ProgramRecords>([&] { return library_.ReadProgramItem(index); });
}
std::optional<Record> WorkerLibrary::ReadMix(int index) {
  return Ask<std::optional<Record>>([&] { return library_.ReadMix(index); });
}
std::optional<Record> WorkerLibrary::ReadGlobal(int index) {
  return Ask<std::optional<Record>>([&] { return library_.ReadGlobal(index); });
}
// The token stands for the new item and is what AddEffect takes to join an effect to it.
TransferLibrary::ItemToken WorkerLibrary::AppendProgram(const Record& program) {
  return Ask<ItemToken>([&] { return library_.AppendProgram(program); });
}
void WorkerLibrary::AddEffect(ItemToken item, const Record& effect) {
  bridge_.Run([&] { library_.AddEffect(item, effect); });
}
void WorkerLibrary::AppendMix(const Record& mix) {
  bridge_.Run([&] { library_.AppendMix(mix); });
}
void WorkerLibrary::AppendGlobal(const Record& global) {
  bridge_.Run([&] { library_.AppendGlobal(global); });
}

RangeChoice WorkerLibrary::ReadRanges() {
  return Ask<RangeChoice>([&] {
    RangeChoice r;
    // A window without a getting view leaves the choice as RangeChoice constructs it.
    if (TransfertFromQSView* view = window_.GettingView()) {
      r.programRange = view->ProgramText()->text().toStdString();
      r.mixRange = view->MixText()->text().toStdString();
      r.global = view->GlobalBox()->isChecked();
    }
    return r;
  });
}

void WorkerLibrary::StartProgress(int maximum) {
  bridge_.Run([&] {
    failure_.clear();
    // -1 says that no count was delivered; Finish then goes by the bar alone.
    delivered_ = -1;
    window_.StatusBar()->Reset(transfer_layout::kProgress);
    window_.StatusBar()->setToolTip(QString());
    window_.StatusBar()->SetMaxValue(maximum);
  });
}
void WorkerLibrary::Advance() {
  bridge_.Run([&] {
    window_.StatusBar()->Update(1);
    // The step that was asked again has come.
    if (said_) window_.StatusBar()->SetLabel(transfer_layout::kProgress);
    said_ = false;
  });
}
void WorkerLibrary::Finish(int result) {
  bridge_.Run([&] {
    // The library sees where a transfer ends too (the catalogue keeps what a get brought).
    library_.Finish(result);
    int steps = window_.StatusBar()->CurrentValue();
    // The delivered count can only lower the bar's: with the bar at 12 and 10 delivered, 10 steps
    // are shown as sent; with -1 it stays 12.
    if (delivered_ >= 0) steps = std::min(steps, delivered_);
    // A failure stays named in the bar: the slot and the cause.
    const QString label = result == kResultError && !failure_.empty()
                              ? QString::fromStdString(failure_)
                              : QString(transfer_layout::kProgress);
    window_.StatusBar()->Reset(label, ResultText(result));
    // Comes after the Reset, since a sending window's ShowSent reads the trailing text set there
    // and puts it back beside its own label.
    window_.ShowSent(steps);
  });
}
void WorkerLibrary::Alert(const std::string& text) {
  bridge_.Run([&] { ShowAlert(QString::fromStdString(text)); });
}
void WorkerLibrary::Say(const std::string& text) {
  bridge_.Run([&] {
    window_.StatusBar()->SetLabel(QString::fromStdString(text));
    said_ = true;
  });
}
// Touches nothing on screen; the count waits for Finish.
void WorkerLibrary::Delivered(int steps) {
  bridge_.Run([&] { delivered_ = steps; });
}
// The bar gets the bare cause and the alert a text made from it. The cause is stored before the
// alert is shown, and Finish needs it to build its label.
void WorkerLibrary::Failed(const std::string& why) {
  bridge_.Run([&] {
    failure_ = why;
    window_.StatusBar()->SetLabel(QString::fromStdString(why));
    ShowAlert(QString::fromStdString(TransmissionErrorText(why)));
  });
}

}  // namespace qs
