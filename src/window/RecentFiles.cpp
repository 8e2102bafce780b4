#include "window/RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {
constexpr const char* kKey = "Files/recent";
}

RecentFiles::RecentFiles(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) { Rebuild(); }

QStringList RecentFiles::Files() const {
  QStringList files = QSettings().value(kKey).toStringList();
  files.removeAll(QString());
  return files.mid(0, kMaxFiles);
}

void RecentFiles::Add(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList files = Files();
  files.removeAll(absolute);
  files.prepend(absolute);
  Store(files.mid(0, kMaxFiles));
}

void RecentFiles::Remove(const QString& path) {
  QStringList files = Files();
  files.removeAll(QFileInfo(path).absoluteFilePath());
  Store(files);
}

void RecentFiles::Clear() { Store({}); }

void RecentFiles::Store(const QStringList& files) {
  QSettings().setValue(kKey, files);
  Rebuild();
}

void RecentFiles::Rebuild() {
  menu_->clear();
  const QStringList files = Files();
  for (int i = 0; i < files.size(); ++i) {
    // "&1 bank.syx" with the folder in the tooltip; the tenth takes 0 as its key.
    const QString path = files[i];
    QString label = QFileInfo(path).fileName();
    label.replace('&', "&&");
    QAction* a = menu_->addAction(QString("&%1 %2").arg((i + 1) % 10).arg(label));
    a->setToolTip(QDir::toNativeSeparators(path));
    a->setData(path);
    connect(a, &QAction::triggered, this, [this, path] { emit chosen(path); });
  }
  if (files.isEmpty()) {
    menu_->addAction("No recent files")->setEnabled(false);
    return;
  }
  menu_->addSeparator();
  connect(menu_->addAction("Clear List"), &QAction::triggered, this, &RecentFiles::Clear);
  menu_->setToolTipsVisible(true);
}
