#pragma once
// Files opened with Tonaric from the desktop while it runs go to the running program,
// as the desktop's "open with" does for a program that runs once: a second `tonaric
// FILE...` hands its files over a local socket to the first one, which loads them,
// and quits. A second plain `tonaric` hands over no files: the running program comes
// to the front instead of a second one opening. One channel per user and display, in
// a folder only the user can enter.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QSocketNotifier;

class OpenWithChannel : public QObject {
  Q_OBJECT
 public:
  // The channel of this user on this display; nullopt where there is none to share
  // (no display: offscreen runs and tests start programs of their own).
  static std::optional<QString> DefaultPath();

  explicit OpenWithChannel(QString socketPath, QObject* parent = nullptr);
  ~OpenWithChannel() override;

  // Client side, before any application object exists: gives the files (made
  // absolute) to the program that listens on the channel. True when it took them;
  // false when none listens or it does not answer within the time-out, and the
  // caller then opens them itself. No files: asks the running program to come to the
  // front.
  bool Forward(const QStringList& files, int timeoutMs = 3000) const;

  // Server side: listens for the files of later starts and hands each batch (empty
  // for a start without files) to received, on this object's thread. False when the channel cannot be set up (the
  // program then runs on alone).
  bool Listen(std::function<void(const QStringList&)> received);

 private:
  void Accept();
  void Close();

  QString path_;
  int listen_fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  std::function<void(const QStringList&)> received_;
};
