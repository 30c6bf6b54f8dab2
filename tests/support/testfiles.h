#pragma once
// Files for tests: a temporary folder per test, raw bytes in and out, and
// Windows-1251 text as the program's files hold it.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brivel {

bool writeBytes(const QString& path, const QByteArray& bytes);
// The whole file; empty when it cannot be read.
QByteArray readBytes(const QString& path);
// The text in Windows-1251; a character the code page lacks fails the test.
QByteArray cp1251(const QString& text);
// A file of tests/fixtures.
QString fixturePath(const QString& name);

class TempDir {
 public:
  TempDir();
  bool isValid() const { return dir_.isValid(); }
  QString path() const { return dir_.path(); }
  // The path of `name` inside the folder.
  QString file(const QString& name) const { return dir_.filePath(name); }
  // Writes `bytes` to `name` inside the folder and returns its path.
  QString write(const QString& name, const QByteArray& bytes) const;

 private:
  QTemporaryDir dir_;
};

// A test fixture with a fresh temporary folder.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
  TempDir tmp;
};

}  // namespace brivel
