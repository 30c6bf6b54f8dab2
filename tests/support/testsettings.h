#pragma once
// Every test starts with empty settings of its own: an INI file in a folder of
// the test process, emptied before each test, never the user's store.

#include "platform/settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brivel {

class FreshSettings : public ::testing::EmptyTestEventListener {
 public:
  FreshSettings() : file_(dir_.filePath(QStringLiteral("settings.ini"))) { SetSettingsFile(file_); }
  void OnTestStart(const ::testing::TestInfo&) override {
    QFile::remove(file_);
    SetSettingsFile(file_);
  }

 private:
  QTemporaryDir dir_;
  QString file_;
};

}  // namespace brivel
