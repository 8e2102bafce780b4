#pragma once
// What the Flash card windows (Back Up, Restore, Verify) share: the image file, the
// transfer's progress with its rate and time left, what came of it, and the start and
// Cancel buttons. The transfer runs on a CardWorker thread; what it reports reaches
// the window through queued calls. Closing the window cancels the transfer; the
// window deletes itself once it is closed and its worker has ended.
#include <functional>
#include <memory>
#include <string>

#include "transfer/ToolWindow.h"
#include "transfer/core/CardWorker.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace card_texts {
struct WindowTexts;
}
namespace qs {
class SynthLink;
}

class CardWindow : public ToolWindow {
  Q_OBJECT
 public:
  enum class Kind { kBackup, kRestore, kVerify };
  static CardWindow* Make(Kind kind, qs::SynthLink* link, QWidget* parent = nullptr);
  ~CardWindow() override;

  Kind WindowKind() const { return kind_; }
  bool Running() const { return worker_->Running(); }

  QLineEdit* ImageField() const { return image_; }
  QPushButton* StartButton() const { return start_; }
  QPushButton* CancelButton() const { return cancel_; }
  QProgressBar* Bar() const { return bar_; }
  QString PhaseText() const;     // "Reading", "Writing sector 3", "Result : OK"
  QString ProgressText() const;  // "312 of 1024 blocks, 3.2 KB/s, 3 min 41 s left"
  QString MessageText() const;   // warnings, what went wrong, what to do next

  // A tool window of main: above it, down and up with it; once main goes, the
  // transfer is cancelled and the window closes.
  void FollowMainWindow(QWidget* main);
  // Called once, when the window closes.
  void SetClosedHandler(std::function<void(CardWindow*)> handler);

 signals:
  void transferEnded(int result);

 protected:
  CardWindow(Kind kind, const card_texts::WindowTexts& texts, qs::SynthLink* link, QWidget* parent);
  // Where a window adds its own controls, between the image and the progress.
  QFormLayout* Options() const { return options_; }
  // The job to run on the image, asked for on start; empty: nothing starts (the
  // window said why, or the user changed their mind).
  virtual qs::CardWorker::Job Prepare(const std::string& image) = 0;
  // What the window adds to the result (where the blocks read are kept, how to go on).
  virtual QString Afterwards(const qs::CardResult& result, const std::string& image) = 0;
  // The image named is another (typed, chosen), or a transfer on it has ended.
  virtual void ImageChanged(const std::string& image) { (void)image; }
  std::string Image() const;
  // Whether the file panel confirmed replacing the image now named.
  bool ReplaceConfirmed() const { return replaceConfirmed_; }
  void SetMessage(const QString& text);

  void showEvent(QShowEvent* event) override;
  bool WorkerRunning() const override { return worker_->Running(); }
  void CancelWorker() override { worker_->Cancel(); }

 private:
  class Reporter;
  void Choose();
  void Start();
  void CancelOrClose();
  void ShowProgress(const qs::CardProgress& progress);
  void AddWarning(const QString& text);
  void WorkerEnded(const qs::CardResult& result);

  Kind kind_;
  const card_texts::WindowTexts& texts_;
  qs::SynthLink* link_;
  QLineEdit* image_;
  QPushButton* choose_;
  QFormLayout* options_;
  QLabel* phase_;
  QProgressBar* bar_;
  QLabel* progress_;
  QLabel* message_;
  QPushButton* start_;
  QPushButton* cancel_;
  QString warnings_;
  bool replaceConfirmed_ = false;
  std::unique_ptr<Reporter> reporter_;
  std::unique_ptr<qs::CardWorker> worker_;
};
