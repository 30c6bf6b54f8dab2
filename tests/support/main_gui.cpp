// GoogleTest main for widget tests: a QApplication, offscreen unless told otherwise.
#include "support/testsettings.h"

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Must come before QApplication, which loads the platform plugin as it is constructed. A
  // variable set to an empty string counts as unset.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  // Test mode and names come before FreshSettings and the tests, which may derive paths from them.
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName(QStringLiteral("BrivelTests"));
  QCoreApplication::setApplicationName(QStringLiteral("Brivel"));
  QApplication app(argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new brivel::FreshSettings);
  return RUN_ALL_TESTS();
}
