/*
 * Keeps a list of file paths in memory, in a menu and in the settings. Each change goes through
 * Store, which sets files_, starts the write in the background and rebuilds the menu. The lock and
 * the future are shared by all instances, so a new list waits for an older one's write before it
 * reads.
 */
#include "window/RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <future>
#include <mutex>

namespace {
constexpr const char* kKey = "Files/recent";

// The settings write under way, if any: one at a time, in order.
std::mutex writing;
std::future<void> pending;

void WaitForWrite() {
  std::lock_guard lock(writing);
  // get() also leaves the future invalid, so a later call does not wait for it again.
  if (pending.valid()) pending.get();
}
}  // namespace

RecentFiles::RecentFiles(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) {
  WaitForWrite();
  files_ = QSettings().value(kKey).toStringList();
  files_.removeAll(QString());
  files_ = files_.mid(0, kMaxFiles);
  Rebuild();
}

RecentFiles::~RecentFiles() { WaitForWrite(); }

QStringList RecentFiles::Files() const { return files_; }

void RecentFiles::Add(const QString& path) { Add(QStringList{path}); }

void RecentFiles::Add(const QStringList& paths) {
  if (paths.isEmpty()) return;
  QStringList files = Files();
  // Adding {c, a} to [a, b] gives [c, a, b] and then [a, c, b].
  for (const QString& path : paths) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);
  }
  Store(files.mid(0, kMaxFiles));
}

void RecentFiles::Remove(const QString& path) {
  QStringList files = Files();
  files.removeAll(QFileInfo(path).absoluteFilePath());
  Store(files);
}

void RecentFiles::Clear() { Store({}); }

void RecentFiles::Store(const QStringList& files) {
  files_ = files;
  {
    // The lock is held from waiting for the last write to starting the next, so writes land in the
    // order of the calls; the caller blocks while an earlier one is still running.
    std::lock_guard lock(writing);
    if (pending.valid()) pending.get();
    pending = std::async(std::launch::async, [files] {
      QSettings settings;
      settings.setValue(kKey, files);
      settings.sync();
    });
  }
  Rebuild();
}

void RecentFiles::Rebuild() {
  menu_->clear();
  const QStringList files = Files();
  for (int i = 0; i < files.size(); ++i) {
    // "&1 bank.syx" with the folder in the tooltip; the tenth takes 0 as its key.
    const QString path = files[i];
    QString label = QFileInfo(path).fileName();
    // A doubled ampersand shows as one instead of marking a shortcut key.
    label.replace('&', "&&");
    QAction* a = menu_->addAction(QString("&%1 %2").arg((i + 1) % 10).arg(label));
    a->setToolTip(QDir::toNativeSeparators(path));
    a->setData(path);
    connect(a, &QAction::triggered, this, [this, path] { emit chosen(path); });
  }
  if (files.isEmpty()) {
    menu_->addAction("&No recent files")->setEnabled(false);
    return;
  }
  menu_->addSeparator();
  connect(menu_->addAction("&Clear List"), &QAction::triggered, this, &RecentFiles::Clear);
  menu_->setToolTipsVisible(true);
}
