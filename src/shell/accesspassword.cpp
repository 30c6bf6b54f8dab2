#include "shell/accesspassword.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSettings>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// The documented default; it is never written to the settings.
QString defaultPassword() { return u"marlok"_s; }
QString key() { return u"AccessPassword"_s; }
// "sha256:<salt hex>:<hash hex>"
constexpr auto kScheme = "sha256";
constexpr int kSaltBytes = 16;

QString& settingsFile() {
  static QString path;
  return path;
}

std::unique_ptr<QSettings> openSettings() {
  if (!settingsFile().isEmpty())
    return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
  return std::make_unique<QSettings>(u"Brivel"_s, u"Brivel"_s);
}

QByteArray digest(const QByteArray& salt, const QString& password) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(salt);
  hash.addData(password.toUtf8());
  return hash.result();
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

bool CheckAccessPassword(const QString& entry) {
  const auto settings = openSettings();
  const QVariant stored = settings->value(key());
  // An unreadable store is not an absent setting: refuse rather than fall back.
  if (settings->status() != QSettings::NoError) return false;
  if (!stored.isValid()) return entry == defaultPassword();

  // A value not in the hashed form matches nothing: a damaged setting must not
  // fall back to the default and so open Author mode to anyone.
  const QList<QByteArray> parts = stored.toString().toLatin1().split(':');
  if (parts.size() != 3 || parts[0] != kScheme) return false;
  const QByteArray salt = QByteArray::fromHex(parts[1]);
  const QByteArray hash = QByteArray::fromHex(parts[2]);
  if (salt.isEmpty() || hash.size() != 32) return false;
  return sameBytes(digest(salt, entry), hash);
}

bool SetAccessPassword(const QString& password) {
  std::array<quint32, kSaltBytes / 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  const QByteArray salt(reinterpret_cast<const char*>(words.data()), kSaltBytes);

  const QByteArray value =
      QByteArray(kScheme) + ':' + salt.toHex() + ':' + digest(salt, password).toHex();
  const auto settings = openSettings();
  settings->setValue(key(), QString::fromLatin1(value));
  settings->sync();
  return settings->status() == QSettings::NoError;
}

void SetAccessPasswordSettingsFile(const QString& iniPath) { settingsFile() = iniPath; }

}  // namespace brivel
