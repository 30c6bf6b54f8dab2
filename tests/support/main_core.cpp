// GoogleTest main for tests that need no display.
#include "support/testsettings.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Keep settings and standard paths away from the user's own.
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName(QStringLiteral("BrivelTests"));
  QCoreApplication::setApplicationName(QStringLiteral("Brivel"));
  QCoreApplication app(argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new brivel::FreshSettings);
  return RUN_ALL_TESTS();
}
