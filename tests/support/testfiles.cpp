/*
 * Moves whole files in and out as raw bytes and encodes text for tests. The free file helpers
 * report trouble through their return value, while cp1251() and TempDir::write() record a
 * non-fatal failure and still return a result.
 */
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace brivel {

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // No Text flag, so line ends are written unchanged; a short write counts as failure.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QByteArray cp1251(const QString& text) {
  QStringEncoder encoder("windows-1251");
  QByteArray bytes = encoder.encode(text);
  EXPECT_FALSE(encoder.hasError()) << "not in Windows-1251: " << text.toStdString();
  return bytes;
}

QString fixturePath(const QString& name) {
  return QDir(QStringLiteral(BRIVEL_FIXTURES)).filePath(name);
}

TempDir::TempDir() { dir_.setAutoRemove(true); }

QString TempDir::write(const QString& name, const QByteArray& bytes) const {
  const QString path = file(name);
  EXPECT_TRUE(writeBytes(path, bytes)) << "cannot write " << path.toStdString();
  return path;
}

}  // namespace brivel
