/*
 * Writes a tree snapshot to a locked file and reads it back into an Emmulator after a crash.
 * TreeSnapshot::Of flattens the tree, WriteRecovery streams header, nodes and then extras, and
 * ReadRecovery takes them in that same order, so a change to one must be matched in the other.
 * RecoveryEntry ties a .rec file to a .lock file of the same name: Create and TakeOrphans take the
 * lock before touching the entry, and Remove deletes the file before letting the lock go.
 */
#include "model/recovery.h"

#include "model/emmulator.h"
#include "model/link.h"
#include "model/treewatch.h"
#include "model/walk.h"
#include "platform/historyplaces.h"
#include "platform/safesave.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr quint32 kMagic = 0x42525652;  // "BRVR"
constexpr quint32 kFormat = 1;
constexpr auto kStreamVersion = QDataStream::Qt_6_0;
// The least a node takes in the file: its parent and three empty texts.
constexpr qint64 kLeastNodeBytes = 4 + 3 * 4;
const QString kSuffix = u".rec"_s;

const QString kDamaged =
    u"Сохранённые для восстановления изменения повреждены и не могут быть прочитаны."_s;

QDataStream& operator<<(QDataStream& out, const FileStamp& s) {
  return out << qint64(s.size) << s.modified << s.digest;
}
// Reads the size through a local qint64, since std::int64_t may be a different type of the same
// width and would not bind to the stream's reference.
QDataStream& operator>>(QDataStream& in, FileStamp& s) {
  qint64 size = -1;
  in >> size >> s.modified >> s.digest;
  s.size = size;
  return in;
}

QString lockOf(const QString& file) { return file.left(file.size() - kSuffix.size()) + u".lock"_s; }

// The lock, taken, is owner-only like everything kept here.
std::unique_ptr<QLockFile> ownerOnly(std::unique_ptr<QLockFile> lock, const QString& path) {
  ::chmod(QFile::encodeName(path).constData(), 0600);
  return lock;
}

std::unique_ptr<QLockFile> takeLock(const QString& path) {
  auto lock = std::make_unique<QLockFile>(path);
  // Held as long as its instance runs, however long: only a dead owner's lock is stale.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) return ownerOnly(std::move(lock), path);
  // A lock that names no owner (cut short by a power cut, say) would hold its
  // entry for ever; one older than any lock being written is taken.
  qint64 pid = 0;
  QString host, app;
  const QFileInfo file(path);
  if (lock->getLockInfo(&pid, &host, &app) || !file.exists() ||
      file.lastModified().secsTo(QDateTime::currentDateTime()) < 5)
    return nullptr;
  // Clearing the file does not grant the lock. The second tryLock decides, so if another instance
  // slips in between, this one gets null.
  lock->removeStaleLockFile();
  return lock->tryLock(0) ? ownerOnly(std::move(lock), path) : nullptr;
}

}  // namespace

// A missing file leaves size at -1, and a file that cannot be read leaves the digest empty, which
// ChangedIn takes as unknown rather than as different.
FileStamp FileStamp::Of(const QString& path, bool withDigest) {
  FileStamp s;
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) return s;
  s.size = info.size();
  s.modified = info.lastModified().toUTC();
  if (withDigest) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly) && hash.addData(&file)) s.digest = hash.result();
  }
  return s;
}

// Size and time decide first, so a file rewritten with the same bytes at a later time counts as
// changed. Digests only add a difference the other two miss.
bool FileStamp::ChangedIn(const FileStamp& now) const {
  if (size != now.size || modified != now.modified) return true;
  return !digest.isEmpty() && !now.digest.isEmpty() && digest != now.digest;
}

TreeSnapshot TreeSnapshot::Of(const link& root, std::size_t expected, const Companion* companion) {
  TreeSnapshot s;
  s.nodes.reserve(expected);
  s.nodes.push_back({-1, root.Name, root.Question, root.Password});
  // Most bases have no extras: then the walk asks nothing of each node.
  const Companion* extras = companion && !companion->Empty() ? companion : nullptr;
  if (extras) {
    if (extras->Has(root)) s.extras.push_back({0, extras->Of(root)});
    s.words = extras->BaseWords();
    s.unfound = extras->Unfounds();
  } else if (companion) {
    s.words = companion->BaseWords();
  }
  // The index of the last node taken at each depth: a node's parent is the
  // last one taken a level up.
  std::vector<std::int32_t> lastAt{0};
  WalkSubtree(root, [&](const LinkPtr& node, const link&, std::int32_t, std::int32_t depth) {
    if (std::size_t(depth) >= lastAt.size()) lastAt.resize(std::size_t(depth) + 1);
    const std::int32_t index = std::int32_t(s.nodes.size());
    // With root 0, A 1, A's child 2 and B 3, taking B sets lastAt[1] to 3, so a child of B at
    // depth 2 gets parent 3. A stale deeper slot is overwritten before it is read, as pre-order
    // passes through each level on the way down.
    s.nodes.push_back({lastAt[std::size_t(depth - 1)], node->Name, node->Question, node->Password});
    lastAt[std::size_t(depth)] = index;
    if (extras && extras->Has(*node)) s.extras.push_back({index, extras->Of(*node)});
    return true;
  });
  return s;
}

namespace {

// After the nodes, so that an entry of an older format reads as before.
constexpr quint32 kExtrasMark = 0x45585452;  // "EXTR"

void writeExtras(QDataStream& out, const NodeExtras& e) {
  out << e.Note << e.Why << qint32(e.Pictures.size());
  for (const Picture& p : e.Pictures) out << p.Name << p.Data;
}

// The status is tested on each round, so a damaged count of pictures stops with the data instead
// of running to its end.
bool readExtras(QDataStream& in, NodeExtras& e) {
  qint32 pictures = 0;
  in >> e.Note >> e.Why >> pictures;
  if (in.status() != QDataStream::Ok || pictures < 0) return false;
  for (qint32 i = 0; i < pictures && in.status() == QDataStream::Ok; ++i) {
    Picture p;
    in >> p.Name >> p.Data;
    e.Pictures.push_back(std::move(p));
  }
  return in.status() == QDataStream::Ok;
}

}  // namespace

bool WriteRecovery(QIODevice* device, const RecoveryHeader& header, const TreeSnapshot& tree) {
  // Formed a megabyte at a time: the device may take every write to the disk.
  QByteArray chunk;
  QBuffer buffer(&chunk);
  buffer.open(QIODevice::WriteOnly);
  QDataStream out(&buffer);
  out.setVersion(kStreamVersion);
  auto flush = [&] {
    const bool ok = out.status() == QDataStream::Ok &&
                    device->write(chunk.constData(), chunk.size()) == chunk.size();
    // Both lines are needed: without the seek the next write would land at the old position, and
    // chunk would grow back over the gap and put stray bytes into the file.
    buffer.seek(0);
    chunk.resize(0);
    return ok;
  };
  // extrasKept is not written: the reader sets it once it has read the section after the nodes.
  out << kMagic << kFormat << header.baseName << header.filePath << header.keptAt << header.file;
  out << qint64(tree.nodes.size());
  for (const TreeSnapshot::Node& n : tree.nodes) {
    out << qint32(n.parent) << n.name << n.question << n.password;
    if (chunk.size() >= (1 << 20) && !flush()) return false;
  }
  // Written even with no extras, since the mark is how the reader tells this layout from one that
  // ends after the nodes.
  out << kExtrasMark << qint64(tree.extras.size());
  for (const auto& [index, extras] : tree.extras) {
    out << qint32(index);
    writeExtras(out, extras);
    if (chunk.size() >= (1 << 20) && !flush()) return false;
  }
  out << tree.words << qint64(tree.unfound.size());
  for (const Companion::Unfound& u : tree.unfound) {
    out << qint32(u.Address.Steps.size());
    for (const auto& [name, position] : u.Address.Steps) out << name << qint32(position);
    writeExtras(out, u.Extras);
  }
  // Sends what is left below a megabyte; without it a small tree would never reach the device.
  return flush();
}

FileResult ReadRecovery(QIODevice* device, RecoveryHeader& header, Emmulator* into) {
  QDataStream in(device);
  in.setVersion(kStreamVersion);
  quint32 magic = 0, format = 0;
  in >> magic >> format;
  if (in.status() != QDataStream::Ok || magic != kMagic || format != kFormat)
    return {false, kDamaged};
  in >> header.baseName >> header.filePath >> header.keptAt >> header.file;
  qint64 count = 0;
  in >> count;
  if (in.status() != QDataStream::Ok || count < 1) return {false, kDamaged};
  // The count is checked against the bytes left before memory is reserved for it: with 160 bytes
  // left, at most 10 nodes of 16 bytes fit. A sequential device has no such size, so there the cap
  // on reserve limits the cost.
  if (!device->isSequential() && count > (device->size() - device->pos()) / kLeastNodeBytes)
    return {false, kDamaged};
  // A header read ends here, so after TakeOrphans Damaged() speaks for the header and the count
  // alone; Restore can still fail on the nodes.
  if (!into) return {};
  const LinkPtr root = into->GetRootLink();
  if (!root) return {false, kDamaged};
  if (into->Watch) into->Watch->Replaced();
  Emmulator::Batch batch(*into);
  std::vector<LinkPtr> nodes;
  nodes.reserve(std::size_t(std::min<qint64>(count, 1 << 24)));
  for (qint64 i = 0; i < count; ++i) {
    qint32 parent = 0;
    QString name, question, password;
    in >> parent >> name >> question >> password;
    if (in.status() != QDataStream::Ok || (i == 0) != (parent == -1) || parent >= i)
      return {false, kDamaged};
    // The first record fills the root that is already there. Later ones find their parent in
    // nodes, because pre-order writes a parent before its children.
    const LinkPtr node = i == 0 ? root : into->CreateSubLink(nodes[std::size_t(parent)], name);
    node->Name = name;
    node->Question = question;
    node->Password = password;
    nodes.push_back(node);
  }
  // An older entry ends after its nodes; it is accepted, with header.extrasKept left as the caller
  // gave it.
  if (!in.atEnd()) {
    quint32 mark = 0;
    qint64 kept = 0;
    in >> mark >> kept;
    if (in.status() != QDataStream::Ok || mark != kExtrasMark || kept < 0 || kept > count)
      return {false, kDamaged};
    Companion& extras = into->Extras;
    extras.Clear();
    for (qint64 i = 0; i < kept; ++i) {
      qint32 index = -1;
      NodeExtras e;
      in >> index;
      if (in.status() != QDataStream::Ok || index < 0 || index >= count || !readExtras(in, e))
        return {false, kDamaged};
      extras.Set(*nodes[std::size_t(index)], std::move(e));
    }
    QStringList words;
    qint64 unfound = 0;
    in >> words >> unfound;
    if (in.status() != QDataStream::Ok || unfound < 0) return {false, kDamaged};
    extras.SetBaseWords(std::move(words));
    for (qint64 i = 0; i < unfound; ++i) {
      Companion::Unfound u;
      qint32 steps = 0;
      in >> steps;
      if (in.status() != QDataStream::Ok || steps < 0) return {false, kDamaged};
      for (qint32 k = 0; k < steps && in.status() == QDataStream::Ok; ++k) {
        QString name;
        qint32 position = 0;
        in >> name >> position;
        u.Address.Steps.push_back({name, position});
      }
      if (!readExtras(in, u.Extras)) return {false, kDamaged};
      extras.AddUnfound(std::move(u));
    }
    header.extrasKept = true;
  }
  into->NodesHint = count;
  into->RefreshTree();
  return {};
}

RecoveryEntry::RecoveryEntry(QString file, std::unique_ptr<QLockFile> lock)
    : file_(std::move(file)), lock_(std::move(lock)) {}

RecoveryEntry::~RecoveryEntry() = default;

std::unique_ptr<RecoveryEntry> RecoveryEntry::Create(const QString& folder) {
  if (!MakeOwnerOnlyFolder(folder)) return nullptr;
  const QString file = folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + kSuffix;
  // The lock is taken before the .rec file exists, so no other instance's scan can find the entry
  // unowned once Write makes it.
  auto lock = takeLock(lockOf(file));
  if (!lock) return nullptr;
  return std::unique_ptr<RecoveryEntry>(new RecoveryEntry(file, std::move(lock)));
}

std::vector<std::unique_ptr<RecoveryEntry>> RecoveryEntry::TakeOrphans(const QString& folder) {
  std::vector<std::unique_ptr<RecoveryEntry>> found;
  const QFileInfoList files =
      QDir(folder).entryInfoList({u"*"_s + kSuffix}, QDir::Files, QDir::Time | QDir::Reversed);
  for (const QFileInfo& info : files) {
    if (info.fileName().startsWith(u'.')) continue;
    auto lock = takeLock(lockOf(info.absoluteFilePath()));
    if (!lock) continue;  // a running instance holds it
    std::unique_ptr<RecoveryEntry> entry(
        new RecoveryEntry(info.absoluteFilePath(), std::move(lock)));
    QFile file(entry->file_);
    entry->damaged_ =
        !file.open(QIODevice::ReadOnly) || !ReadRecovery(&file, entry->header_, nullptr).ok;
    found.push_back(std::move(entry));
  }
  // A lock whose entry was never written (killed before the first write) goes.
  for (const QFileInfo& info : QDir(folder).entryInfoList({u"*.lock"_s}, QDir::Files)) {
    const QString rec = info.absoluteFilePath().chopped(5) + kSuffix;
    if (QFileInfo::exists(rec)) continue;
    // Succeeds only when no running instance holds the lock, so one that has created its entry but
    // not yet written it keeps its lock. unlock then deletes the file.
    if (auto lock = takeLock(info.absoluteFilePath())) lock->unlock();
  }
  return found;
}

FileResult RecoveryEntry::Write(const RecoveryHeader& header, const TreeSnapshot& tree) {
  SafeSave out(file_);
  // The steps run left to right and stop at the first failure, so commit is reached only after
  // WriteRecovery succeeds, and on failure header_ keeps describing the last kept state.
  if (!out.begin() || !WriteRecovery(&out, header, tree) || !out.commit())
    return {false, u"Не удалось сохранить изменения для восстановления: "_s + out.reason()};
  ::chmod(QFile::encodeName(file_).constData(), 0600);
  header_ = header;
  damaged_ = false;
  return {};
}

FileResult RecoveryEntry::Restore(Emmulator& into, bool* extrasKept) const {
  QFile file(file_);
  if (!file.open(QIODevice::ReadOnly)) return {false, kDamaged};
  RecoveryHeader header;
  const FileResult read = ReadRecovery(&file, header, &into);
  if (extrasKept) *extrasKept = read.ok && header.extrasKept;
  return read;
}

void RecoveryEntry::Remove() {
  // File first: were the lock dropped while the file stood, another instance's TakeOrphans could
  // claim an entry being forgotten. A second call finds lock_ null and skips the unlock.
  QFile::remove(file_);
  if (lock_) lock_->unlock();  // removes the lock file
  lock_.reset();
}

}  // namespace brivel
