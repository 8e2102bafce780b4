/*
 * Runs an import on a worker thread and boils its reports down to two counts and a list of
 * problems. Start copies the paths and launches Run; the worker posts its news back to this
 * object's thread, where the signals are emitted. running_ falls only when the closing call is
 * handled there, so Start refuses a new import until then.
 */
#include "catalogue/window/CatalogueImport.h"

#include <QPointer>

using namespace qs::catalogue;

CatalogueImport::CatalogueImport(std::string cataloguePath, SampleLists lists, QObject* parent)
    : QObject(parent), path_(std::move(cataloguePath)), lists_(std::move(lists)) {}

CatalogueImport::~CatalogueImport() {
  cancel_ = true;
  // The worker reads path_, lists_ and cancel_ through this, so they must outlive it.
  if (thread_.joinable()) thread_.join();
}

std::vector<ImportReport> CatalogueImport::Run(const std::string& cataloguePath, const SampleLists& lists,
                                               const std::vector<std::string>& paths,
                                               const Catalogue::Progress& progress,
                                               const std::atomic<bool>* cancel) {
  Catalogue c;
  c.SetSampleLists(lists);
  const OpenResult opened = c.Open(cataloguePath);
  if (!opened.Ok()) {
    ImportReport failed;
    failed.path = cataloguePath;
    failed.reason = opened.message;
    return {failed};
  }
  return c.Import(paths, progress, cancel);
}

bool CatalogueImport::Start(const QStringList& paths) {
  if (running_) return false;
  // A worker that has ended is still joinable, and assigning over a joinable std::thread calls
  // std::terminate.
  if (thread_.joinable()) thread_.join();
  cancel_ = false;
  running_ = true;
  std::vector<std::string> files;
  for (const QString& p : paths) files.push_back(p.toStdString());
  QPointer<CatalogueImport> self(this);
  thread_ = std::thread([this, self, files] {
    auto told = [this, self](int done, int total, const std::string& path) {
      const QString p = QString::fromStdString(path);
      QMetaObject::invokeMethod(this, [self, done, total, p] {
        if (self) emit self->progress(done, total, p);
      }, Qt::QueuedConnection);
    };
    const std::vector<ImportReport> reports = Run(path_, lists_, files, told, &cancel_);
    QStringList problems;
    int added = 0, unchanged = 0;
    for (const ImportReport& r : reports) {
      if (r.status == ImportStatus::kAdded) ++added;
      if (r.status == ImportStatus::kUnchanged) ++unchanged;
      // An unchanged file is counted but never listed as a problem, even when it has a reason.
      if (!r.reason.empty() && r.status != ImportStatus::kUnchanged)
        problems << QString::fromStdString(r.path + ": " + r.reason);
    }
    const bool cancelled = cancel_;
    // Posted after the progress calls from the same thread, so it arrives after them.
    QMetaObject::invokeMethod(this, [this, self, problems, added, unchanged, cancelled] {
      if (!self) return;
      running_ = false;
      emit finished(problems, added, unchanged, cancelled);
    }, Qt::QueuedConnection);
  });
  return true;
}
