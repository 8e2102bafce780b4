#pragma once
// File › Open Recent: the last ten bank files loaded, newest first, kept in the
// settings so that they are there on the next start. A file that no longer exists
// stays listed until it is chosen and fails to load. The settings file is written on a
// thread of its own (its sync to disk can take milliseconds); a list made meanwhile, or
// the end of this one, waits for that write.
#include <QObject>
#include <QStringList>

class QMenu;

class RecentFiles : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxFiles = 10;

  // Fills menu (and refills it on every change); choosing an entry emits chosen.
  explicit RecentFiles(QMenu* menu, QObject* parent = nullptr);
  ~RecentFiles() override;

  QStringList Files() const;
  // Puts path first (moved there when listed already).
  void Add(const QString& path);
  // Puts the paths first, the last of them at the top, as if added one after the other
  // (the settings are written once).
  void Add(const QStringList& paths);
  void Remove(const QString& path);
  void Clear();

 signals:
  void chosen(const QString& path);

 private:
  void Store(const QStringList& files);
  void Rebuild();

  QMenu* menu_;
  QStringList files_;
};
