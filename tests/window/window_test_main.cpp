// SPDX-License-Identifier: GPL-2.0-or-later
// One QApplication for the whole test run; the offscreen platform unless told otherwise, so the
// executable also runs (and lists its tests) outside CTest.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
