#pragma once
// An import of files and folders into the catalogue off the GUI thread: the worker
// opens its own connection to the same file (the catalogue takes two at once), tells
// its progress by queued signals, and stops between files when cancelled. Each file is
// one transaction, so a cancelled import keeps every file finished.
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "catalogue/Catalogue.h"

class CatalogueImport : public QObject {
  Q_OBJECT
 public:
  CatalogueImport(std::string cataloguePath, qs::catalogue::SampleLists lists, QObject* parent = nullptr);
  ~CatalogueImport() override;  // cancels and waits

  // False when an import runs already.
  bool Start(const QStringList& paths);
  void Cancel() { cancel_ = true; }
  bool Running() const { return running_; }
  // Runs the import on the calling thread (the command line, tests).
  static std::vector<qs::catalogue::ImportReport> Run(const std::string& cataloguePath,
                                                      const qs::catalogue::SampleLists& lists,
                                                      const std::vector<std::string>& paths,
                                                      const qs::catalogue::Catalogue::Progress& progress,
                                                      const std::atomic<bool>* cancel);

 signals:
  void progress(int done, int total, const QString& path);
  // Every file's report: what was added, unchanged, or why not.
  void finished(const QStringList& problems, int added, int unchanged, bool cancelled);

 private:
  std::string path_;
  qs::catalogue::SampleLists lists_;
  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> running_{false};
};
