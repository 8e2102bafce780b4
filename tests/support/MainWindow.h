#pragma once
// The main window as the GUI tests open it: no ports but the virtual QS (nothing is
// looked up on the machine), shown, its first events run; bank files written where a
// test loads them from; menu entries found by their text (support/Menus.h).
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/Menus.h"
#include "window/BaseWindow.h"

namespace fixture {

inline BaseWindowOptions NoPorts() {
  BaseWindowOptions o;
  o.serialPorts = std::vector<std::string>{};
  o.midiPorts = std::vector<std::string>{};
  return o;
}

inline std::unique_ptr<BaseWindow> OpenMainWindow(BaseWindowOptions options = NoPorts()) {
  auto window = std::make_unique<BaseWindow>(std::move(options));
  window->show();
  QCoreApplication::processEvents();
  return window;
}

// Writes bytes to name in dir; returns the file's path.
inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const std::vector<std::uint8_t>& bytes) {
  QFile f(dir.filePath(name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
  f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
  return f.fileName();
}

}  // namespace fixture
