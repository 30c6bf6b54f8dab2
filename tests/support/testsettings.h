#pragma once
// Every test starts with empty settings of its own: an INI file in a folder of
// the test process, emptied before each test, never the user's store. The
// user's state and data folders (recovery, versions) are folders there too,
// emptied alike; programs a test starts inherit them.

#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brivel {

class FreshSettings : public ::testing::EmptyTestEventListener {
 public:
  FreshSettings() : file_(dir_.filePath(QStringLiteral("settings.ini"))) {
    SetSettingsFile(file_);
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("state"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("data"))));
  }
  void OnTestStart(const ::testing::TestInfo&) override {
    QFile::remove(file_);
    QDir(dir_.filePath(QStringLiteral("state"))).removeRecursively();
    QDir(dir_.filePath(QStringLiteral("data"))).removeRecursively();
    SetSettingsFile(file_);
  }

 private:
  QTemporaryDir dir_;
  QString file_;
};

}  // namespace brivel
