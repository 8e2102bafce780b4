#pragma once
// What every GUI test program does before its tests run, and then runs them: the
// window system (platform, unless QT_QPA_PLATFORM names one and force is false), a
// QApplication, and settings and the catalogue in a folder of the run's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

namespace fixture {

inline int RunGuiTests(int argc, char** argv, const char* platform, bool force) {
  if (force || !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", platform, 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // Window places, recent files and folders go to a settings folder of the run's own,
  // never to the user's.
  QTemporaryDir settings;
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  // So is the catalogue that every get from the QS goes into.
  setenv("XDG_DATA_HOME", settings.path().toLocal8Bit().constData(), 1);
  // The editors' tests turn knobs by the classic sideways drag (2 degrees a pixel); the
  // knob tests drag in both styles.
  // (BPot reads the style from this setting.)
  QSettings().setValue("Knobs/DragStyle", "angle");
  return RUN_ALL_TESTS();
}

}  // namespace fixture
