/*
 * Keeps earlier copies of a base file, each with its companion of extras, in a folder derived from
 * the base's path. Keep counts the records, skips what is unchanged or too large, copies both
 * files and then thins the folder to the settings' limits. A version's time and record count live
 * only in its file name, which NameOf writes and ParseName reads back when a folder is listed.
 * Read loads a version into a container.
 */
#include "model/versionstore.h"

#include "model/companionfile.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "platform/safesave.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// Each field has a fixed width, so a written time is as long as this format, 19 characters;
// ParseName cuts names by that length.
const QString kTimeFormat = u"yyyyMMdd-HHmmss-zzz"_s;
constexpr qint64 kChunk = 1 << 20;
const QString kExtras = u".extras"_s;

// The records of a file: its lines, the last one also without its line end.
bool countRecords(const QString& path, std::int64_t& records, std::int64_t& size) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  records = 0;
  size = 0;
  // Starting as a line end makes an empty file count as 0 records, while "a\nb" has one line end
  // and an unfinished last line, hence 2.
  char last = '\n';
  QByteArray chunk;
  while (!(chunk = file.read(kChunk)).isEmpty()) {
    records += chunk.count('\n');
    size += chunk.size();
    last = chunk.back();
  }
  // An empty read means either the end or a failure; only the error state tells them apart.
  if (file.error() != QFile::NoError) return false;
  if (last != '\n') ++records;
  return true;
}

bool sameBytes(const QString& a, const QString& b) {
  // Two absent files count as equal, so bases without companions can still match; if just one is
  // absent, its open fails below and they differ.
  if (!QFileInfo::exists(a) && !QFileInfo::exists(b)) return true;
  QFile fa(a), fb(b);
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
    return false;
  for (;;) {
    const QByteArray ca = fa.read(kChunk), cb = fb.read(kChunk);
    if (ca != cb) return false;
    if (ca.isEmpty()) return fa.error() == QFile::NoError && fb.error() == QFile::NoError;
  }
}

// Copies chunk by chunk and commits only after the source has been read to its end without error;
// each earlier failure returns with the commit not made.
FileResult copyInto(const QString& from, const QString& to) {
  const QString failed = u"Не удалось сохранить предыдущую версию базы знаний: "_s;
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return {false, failed + in.errorString()};
  SafeSave out(to, {from});
  if (!out.begin()) return {false, failed + out.reason()};
  QByteArray chunk;
  while (!(chunk = in.read(kChunk)).isEmpty())
    if (out.write(chunk) != chunk.size()) return {false, failed + out.reason()};
  if (in.error() != QFile::NoError) return {false, failed + in.errorString()};
  if (!out.commit()) return {false, failed + out.reason()};
  ::chmod(QFile::encodeName(to).constData(), 0600);
  return {};
}

// The versions in `folder`, newest first; a damaged one is timed by its file.
std::vector<BaseVersion> listFolder(const QString& folder) {
  std::vector<BaseVersion> versions;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
    if (info.fileName().startsWith(u'.')) continue;   // a save's temporary
    if (info.fileName().endsWith(kExtras)) continue;  // a version's companion
    BaseVersion v;
    v.file = info.absoluteFilePath();
    // A version's extras count against the cap with it.
    v.size = info.size() + QFileInfo(CompanionPath(v.file)).size();
    v.damaged = !VersionStore::ParseName(info.fileName(), v.time, v.nodes) || !info.isReadable() ||
                info.size() == 0 || info.isSymLink();
    // ParseName may have filled in one value before failing, and an empty or unreadable file can
    // still have a well-formed name, so both values are replaced; -1 marks the count as unknown.
    if (v.damaged) {
      v.time = info.lastModified().toUTC();
      v.nodes = -1;
    }
    versions.push_back(std::move(v));
  }
  // Keep takes the front as the newest version, and thin spends its limits from the front, so both
  // depend on this order.
  std::sort(versions.begin(), versions.end(),
            [](const BaseVersion& a, const BaseVersion& b) { return a.time > b.time; });
  return versions;
}

}  // namespace

VersionStore::VersionStore(HistorySettings settings) : settings_(std::move(settings)) {}

QString VersionStore::FolderOf(const QString& basePath) const {
  const QFileInfo info(basePath);
  const QString canonical = info.canonicalFilePath();
  // The canonical path is empty when the file does not exist, and the cleaned absolute path stands
  // in. For an existing file, links to it resolve to one key and so to one folder.
  const QString key = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
  const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
  return settings_.versionsFolder + u'/' + QString::fromLatin1(digest.toHex().left(32));
}

QString VersionStore::NameOf(const QDateTime& time, std::int64_t nodes) {
  return time.toUTC().toString(kTimeFormat) + u'-' + QString::number(nodes) + u".bz"_s;
}

bool VersionStore::ParseName(const QString& name, QDateTime& time, std::int64_t& nodes) {
  // The shortest valid name has 24 characters: 19 of time, a dash, one digit and ".bz".
  if (!name.endsWith(u".bz"_s) || name.size() < kTimeFormat.size() + 5) return false;
  time = QDateTime::fromString(name.left(kTimeFormat.size()), kTimeFormat);
  // Relabels the parsed digits as UTC without shifting them, matching the UTC time NameOf wrote.
  time.setTimeSpec(Qt::UTC);
  if (!time.isValid() || name.at(kTimeFormat.size()) != u'-') return false;
  bool ok = false;
  // With a count of 120 the name has 26 characters, so this takes 26 - 19 - 4 = 3 of them from
  // index 20.
  const QString count = name.mid(kTimeFormat.size() + 1, name.size() - kTimeFormat.size() - 4);
  nodes = count.toLongLong(&ok);
  return ok && nodes >= 0;
}

FileResult VersionStore::Keep(const QString& basePath, QString* kept) {
  if (kept) kept->clear();
  const QFileInfo base(basePath);
  if (!base.exists() || !base.isFile()) return {};
  std::int64_t records = 0, size = 0;
  if (!countRecords(basePath, records, size))
    return {false, u"Не удалось прочитать заменяемый файл базы знаний для её версии."_s};
  // Nothing is stored and nothing thinned here, so versions kept earlier stay even when the count
  // is set to 0.
  if (settings_.versionCount == 0 || size > settings_.versionBytes) return {};
  const QString folder = FolderOf(basePath);
  if (!MakeOwnerOnlyFolder(folder))
    return {false,
            u"Не удалось создать папку версий \""_s + QDir::toNativeSeparators(folder) + u"\"."_s};
  // Saved twice without a change: the newest version already holds these bytes.
  const std::vector<BaseVersion> before = List(basePath);
  // Only the newest version is compared, so a base that returns to an older state is stored again.
  // A change in the extras alone also makes a new version.
  if (!before.empty() && !before.front().damaged && sameBytes(before.front().file, basePath) &&
      sameBytes(CompanionPath(before.front().file), CompanionPath(basePath)))
    return {};
  QDateTime now = QDateTime::currentDateTimeUtc();
  QString target = folder + u'/' + NameOf(now, records);
  while (QFileInfo::exists(target)) {  // two saves within one millisecond
    now = now.addMSecs(1);
    target = folder + u'/' + NameOf(now, records);
  }
  if (FileResult copied = copyInto(basePath, target); !copied.ok) return copied;
  // The extras of the file replaced go with it: a version restored brings them.
  if (FileResult extras = CopyCompanion(basePath, target); !extras.ok) {
    // Takes back the base copied just above, so that no version is listed without the extras it
    // should bring.
    Forget(target);
    return {false, u"Не удалось сохранить предыдущую версию базы знаний: "_s + extras.message};
  }
  ::chmod(QFile::encodeName(CompanionPath(target)).constData(), 0600);
  thin(folder);
  // Thinning can drop the new version itself, since the earlier size check left out the companion:
  // with a limit of 100, a base of 90 passes, but with extras of 20 it comes to 110 and goes.
  if (kept && QFileInfo::exists(target)) *kept = target;
  return {};
}

void VersionStore::Forget(const QString& versionFile) {
  if (versionFile.isEmpty()) return;
  QFile::remove(versionFile);
  QFile::remove(CompanionPath(versionFile));
}

std::vector<BaseVersion> VersionStore::List(const QString& basePath) const {
  return listFolder(FolderOf(basePath));
}

void VersionStore::thin(const QString& folder) const {
  const std::vector<BaseVersion> versions = listFolder(folder);
  const QDateTime weekAgo = QDateTime::currentDateTimeUtc().addDays(-7);
  // UTC days already claimed by a version older than a week. A day stays claimed even if the
  // limits below then drop that version, so older ones of the same day go too.
  std::set<QDate> days;
  int count = 0;
  std::int64_t bytes = 0;
  for (const BaseVersion& v : versions) {
    // Past a week, one a day: the newest of that day.
    bool keep = v.time >= weekAgo || days.insert(v.time.date()).second;
    // A version that does not fit is dropped without ending the pass, so a smaller, older one may
    // still be kept: with a limit of 100, sizes 60, 50 and 30 leave 60 and 30.
    keep = keep && count < settings_.versionCount && bytes + v.size <= settings_.versionBytes;
    if (keep) {
      ++count;
      bytes += v.size;
    } else {
      Forget(v.file);
    }
  }
}

FileResult VersionStore::Read(const BaseVersion& version, Emmulator& into) {
  if (into.Links.isEmpty()) into.CreateRootLink();
  // The base is loaded before its companion, and a failure here returns with the extras not yet
  // read.
  if (FileResult read = LoadKnowFile(into, version.file); !read.ok) return read;
  return LoadCompanion(into, version.file);
}

std::vector<BaseVersion> ListVersions(const QString& basePath) {
  return VersionStore().List(basePath);
}

}  // namespace brivel
