#include "shell/accesspassword.h"

#include "platform/settings.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <array>
#include <memory>
#include <sodium.h>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// The documented default.
QString defaultPassword() { return u"marlok"_s; }
QString key() { return u"AccessPassword"_s; }

QString& settingsFile() {
  static QString path;
  return path;
}

PasswordHashCost& hashCost() {
  static PasswordHashCost cost = PasswordHashCost::Interactive;
  return cost;
}

unsigned long long opsLimit() {
  return hashCost() == PasswordHashCost::Interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE
                                                     : crypto_pwhash_OPSLIMIT_MIN;
}

std::size_t memLimit() {
  return hashCost() == PasswordHashCost::Interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE
                                                     : crypto_pwhash_MEMLIMIT_MIN;
}

std::unique_ptr<QSettings> openSettings() {
  if (!settingsFile().isEmpty()) return OpenSettingsAt(settingsFile());
  return OpenSettings();
}

// The password's bytes, wiped when they go.
class Secret {
 public:
  explicit Secret(const QString& text) : bytes_(text.toUtf8()) {}
  ~Secret() { sodium_memzero(bytes_.data(), std::size_t(bytes_.size())); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  const char* data() const { return bytes_.constData(); }
  unsigned long long size() const { return (unsigned long long)bytes_.size(); }
  const QByteArray& bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
};

// The setting holds the hash: only its owner may read it. The file is made
// owner-only before the first write (QSettings keeps an existing file's mode),
// and again after in case it was made meanwhile.
void keepPrivate(const QSettings& settings) {
  QFile file(settings.fileName());
  const QFileInfo info(file);
  if (info.exists() && !info.isFile()) return;  // not ours to change; the sync fails
  QDir().mkpath(info.absolutePath());
  if (!info.exists()) file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void syncPrivately(QSettings& settings) {
  keepPrivate(settings);
  settings.sync();
  keepPrivate(settings);
}

// Whether a stored Argon2id string asks for no more work than the program
// itself ever puts in one: anything dearer is damage, or an attempt to hang
// the check.
bool withinOwnCosts(const QString& stored) {
  static const QRegularExpression form(
      u"^\\$argon2id\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,3})\\$"_s);
  const QRegularExpressionMatch m = form.match(stored);
  if (!m.hasMatch()) return false;
  const qulonglong memKiB = m.captured(1).toULongLong();
  const qulonglong passes = m.captured(2).toULongLong();
  return m.captured(3) == u"1"_s && memKiB <= crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 &&
         passes <= crypto_pwhash_OPSLIMIT_INTERACTIVE;
}

// A stored hash string as libsodium reads it: NUL-terminated within its buffer.
using HashString = std::array<char, crypto_pwhash_STRBYTES>;

bool toHashString(const QString& stored, HashString& out) {
  const QByteArray bytes = stored.toLatin1();
  if (bytes.isEmpty() || std::size_t(bytes.size()) >= out.size()) return false;
  out.fill('\0');
  std::copy(bytes.cbegin(), bytes.cend(), out.begin());
  return true;
}

// The form written before Argon2id: "sha256:<salt hex>:<hash hex>", one round
// of SHA-256 over the salt and the password's UTF-8.
struct LegacyHash {
  QByteArray salt, hash;
};

bool parseLegacy(const QString& stored, LegacyHash& out) {
  const QList<QByteArray> parts = stored.toLatin1().split(':');
  if (parts.size() != 3 || parts[0] != "sha256") return false;
  out.salt = QByteArray::fromHex(parts[1]);
  out.hash = QByteArray::fromHex(parts[2]);
  return !out.salt.isEmpty() && out.hash.size() == 32;
}

bool matchesLegacy(const LegacyHash& legacy, const Secret& entry) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(legacy.salt);
  hash.addData(entry.bytes());
  const QByteArray digest = hash.result();
  return sodium_memcmp(digest.constData(), legacy.hash.constData(), std::size_t(digest.size())) ==
         0;
}

}  // namespace

AccessCheck CheckAccessPassword(const QString& entry) {
  if (sodium_init() < 0) return AccessCheck::Unreadable;
  const auto settings = openSettings();
  const QVariant stored = settings->value(key());
  // An unreadable store is not an absent setting: refuse rather than fall back.
  if (settings->status() != QSettings::NoError) return AccessCheck::Unreadable;
  if (!stored.isValid())
    return entry == defaultPassword() ? AccessCheck::Right : AccessCheck::Wrong;

  const QString value = stored.toString();
  const Secret secret(entry);
  HashString hash;
  LegacyHash legacy;
  bool right = false;
  bool rewrite = false;
  if (withinOwnCosts(value) && toHashString(value, hash) &&
      crypto_pwhash_str_needs_rehash(hash.data(), opsLimit(), memLimit()) >= 0) {
    right = crypto_pwhash_str_verify(hash.data(), secret.data(), secret.size()) == 0;
    rewrite = crypto_pwhash_str_needs_rehash(hash.data(), opsLimit(), memLimit()) != 0;
  } else if (parseLegacy(value, legacy)) {
    right = matchesLegacy(legacy, secret);
    rewrite = true;
  } else {
    // Whoever can damage the setting can remove it, which brings the default
    // back as well: resetting opens nothing that was closed.
    settings->remove(key());
    syncPrivately(*settings);
    return settings->status() == QSettings::NoError ? AccessCheck::Reset : AccessCheck::Unreadable;
  }
  // A failed rewrite leaves the older form, which still serves; the next right entry tries again.
  if (right && rewrite) SetAccessPassword(entry);
  return right ? AccessCheck::Right : AccessCheck::Wrong;
}

bool SetAccessPassword(const QString& password) {
  if (sodium_init() < 0) return false;
  const Secret secret(password);
  HashString hash{};
  if (crypto_pwhash_str(hash.data(), secret.data(), secret.size(), opsLimit(), memLimit()) != 0)
    return false;
  const auto settings = openSettings();
  settings->setValue(key(), QString::fromLatin1(hash.data()));
  syncPrivately(*settings);
  return settings->status() == QSettings::NoError;
}

void SetAccessPasswordSettingsFile(const QString& iniPath) { settingsFile() = iniPath; }

void SetAccessPasswordHashCost(PasswordHashCost cost) { hashCost() = cost; }

}  // namespace brivel
