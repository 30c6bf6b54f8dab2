/*
 * Reads and writes a base's extras as JSON, tied to the base by the digest of its bytes. Loading
 * picks the generation whose digest matches the base on disk and hands each node's extras to the
 * tree or to the unfound list. Saving writes and hashes the new base first, commits the companion
 * next and the base last, so an interruption between the commits leaves a base that can still find
 * its own generation. ExtrasUnread carries a failed load over to the next save, which then puts
 * the unread file aside.
 */
#include "model/companionfile.h"

#include "model/emmulator.h"
#include "model/link.h"
#include "platform/safesave.h"
#include "platform/textstream.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace brivel {

std::function<bool(PairedSaveStep)> PairedSaveProbe;

namespace {

const QString kFormat = u"brivel-extras"_s;
constexpr int kVersion = 1;
constexpr int kMaxGenerations = 2;
// A companion holds pictures of at most 20 MB each; past this it is no companion.
constexpr qint64 kMaxCompanionBytes = qint64(1) << 30;

// Writes through to a device and hashes what passes.
class HashingDevice : public QIODevice {
 public:
  explicit HashingDevice(QIODevice* to) : to_(to), hash_(QCryptographicHash::Sha256) {
    open(QIODevice::WriteOnly);
  }
  QByteArray digest() const { return hash_.result().toHex(); }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    // Only the bytes the target accepted are hashed: if it takes 60 of 100, 60 are added, and the
    // digest keeps to what was really passed on.
    const qint64 n = to_->write(data, size);
    if (n > 0) hash_.addData(QByteArrayView(data, n));
    if (n < 0) setErrorString(to_->errorString());
    return n;
  }

 private:
  QIODevice* to_;
  QCryptographicHash hash_;
};

QJsonObject extrasToJson(const Companion::Unfound& n) {
  QJsonArray path;
  for (const auto& [name, position] : n.Address.Steps) path.append(QJsonArray{name, position});
  QJsonObject o{{u"path"_s, path}};
  if (!n.Extras.Note.isEmpty()) o[u"note"_s] = n.Extras.Note;
  if (!n.Extras.Why.isEmpty()) o[u"why"_s] = n.Extras.Why;
  if (!n.Extras.Pictures.isEmpty()) {
    QJsonArray pictures;
    for (const Picture& p : n.Extras.Pictures)
      pictures.append(
          QJsonObject{{u"name"_s, p.Name}, {u"data"_s, QString::fromLatin1(p.Data.toBase64())}});
    o[u"pictures"_s] = pictures;
  }
  return o;
}

bool extrasFromJson(const QJsonValue& v, Companion::Unfound* out) {
  if (!v.isObject()) return false;
  const QJsonObject o = v.toObject();
  const QJsonValue path = o.value(u"path"_s);
  if (!path.isArray() || path.toArray().isEmpty()) return false;
  for (const QJsonValue& step : path.toArray()) {
    const QJsonArray s = step.toArray();
    if (s.size() != 2 || !s[0].isString() || !s[1].isDouble()) return false;
    const double position = s[1].toDouble();
    // The range is tested on the double, before the cast, because a value past the largest int has
    // no valid conversion. 2.7 passes and becomes 2; 0 and 3000000000 are refused.
    if (!(position >= 1 && position <= 2147483647.0)) return false;
    out->Address.Steps.append({s[0].toString(), int(position)});
  }
  const QJsonValue note = o.value(u"note"_s), why = o.value(u"why"_s);
  if ((!note.isUndefined() && !note.isString()) || (!why.isUndefined() && !why.isString()))
    return false;
  out->Extras.Note = note.toString();
  out->Extras.Why = why.toString();
  const QJsonValue pictures = o.value(u"pictures"_s);
  if (!pictures.isUndefined() && !pictures.isArray()) return false;
  for (const QJsonValue& p : pictures.toArray()) {
    const QJsonObject po = p.toObject();
    if (!po.value(u"name"_s).isString() || !po.value(u"data"_s).isString()) return false;
    // A picture whose bytes are damaged is kept as read: it shows a placeholder.
    out->Extras.Pictures.append(
        {po.value(u"name"_s).toString(),
         QByteArray::fromBase64(po.value(u"data"_s).toString().toLatin1())});
  }
  return true;
}

// The companion's bytes, when it is a regular file; `why` says what stands there.
bool readCompanionFile(const QString& path, QByteArray* bytes, QString* why) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    *why = u"это не файл."_s;
    return false;
  }
  if (info.size() > kMaxCompanionBytes) {
    *why = u"файл слишком велик."_s;
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *why = file.errorString();
    return false;
  }
  *bytes = file.read(kMaxCompanionBytes + 1);
  return true;
}

QString damagedMessage(const QString& path, const QString& why) {
  return u"Файл дополнений \""_s + QDir::toNativeSeparators(path) + u"\" не прочитан: "_s + why +
         u"\nКартинки, заметки и пояснения базы не показаны. Сохранение базы отложит этот файл под именем \""_s +
         QFileInfo(path).fileName() + u".damaged\"."_s;
}

}  // namespace

QString CompanionPath(const QString& basePath) { return basePath + u".extras"_s; }

// An empty file still has a digest, of 64 hex digits. An empty result therefore means only that
// there is no regular file or that it could not be read, and callers test for it before comparing.
QByteArray FileDigest(const QString& path) {
  if (!QFileInfo(path).isFile()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {};
  return hash.result().toHex();
}

bool ParseCompanion(const QByteArray& bytes, std::vector<CompanionGeneration>* generations,
                    QString* why) {
  generations->clear();
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  const QJsonObject top = doc.object();
  if (error.error != QJsonParseError::NoError || !doc.isObject() ||
      top.value(u"format"_s).toString() != kFormat) {
    *why = u"это не файл дополнений базы."_s;
    return false;
  }
  if (top.value(u"version"_s).toInt() != kVersion) {
    *why = u"файл записан более новой версией программы."_s;
    return false;
  }
  const QJsonArray gens = top.value(u"generations"_s).toArray();
  for (qsizetype g = 0; g < gens.size() && g < kMaxGenerations; ++g) {
    const QJsonObject o = gens[g].toObject();
    CompanionGeneration gen;
    gen.BaseDigest = o.value(u"base"_s).toString().toLatin1();
    for (const QJsonValue& w : o.value(u"words"_s).toArray())
      if (w.isString()) gen.Words << w.toString();
    for (const QJsonValue& n : o.value(u"nodes"_s).toArray()) {
      Companion::Unfound u;
      // One bad node fails the whole file, and the generations already read are dropped, so the
      // caller gets all or nothing. A word that is no string is merely skipped.
      if (!extrasFromJson(n, &u)) {
        *why = u"файл повреждён."_s;
        generations->clear();
        return false;
      }
      gen.Nodes.push_back(std::move(u));
    }
    generations->push_back(std::move(gen));
  }
  // Success promises at least one generation; LoadCompanion relies on it when it takes front().
  if (generations->empty()) {
    *why = u"файл повреждён."_s;
    return false;
  }
  return true;
}

QByteArray SerializeCompanion(const std::vector<CompanionGeneration>& generations) {
  QJsonArray gens;
  for (const CompanionGeneration& g : generations) {
    QJsonArray nodes;
    for (const Companion::Unfound& n : g.Nodes) nodes.append(extrasToJson(n));
    gens.append(QJsonObject{{u"base"_s, QString::fromLatin1(g.BaseDigest)},
                            {u"words"_s, QJsonArray::fromStringList(g.Words)},
                            {u"nodes"_s, nodes}});
  }
  const QJsonObject top{{u"format"_s, kFormat}, {u"version"_s, kVersion}, {u"generations"_s, gens}};
  return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

QString UnfoundMessage(const Companion::Unfound& u) {
  return u"Не найден узел для дополнений \""_s + u.Address.Text() + u"\""_s;
}

FileResult LoadCompanion(Emmulator& know, const QString& basePath, QStringList* unfound) {
  know.Extras.Clear();
  know.ExtrasUnread = false;
  const QString path = CompanionPath(basePath);
  if (!QFileInfo::exists(path)) return {};
  QByteArray bytes;
  QString why;
  std::vector<CompanionGeneration> gens;
  if (!readCompanionFile(path, &bytes, &why) || !ParseCompanion(bytes, &gens, &why)) {
    know.ExtrasUnread = true;
    return {false, damagedMessage(path, why)};
  }
  const QByteArray digest = FileDigest(basePath);
  // The newest generation is the fallback. If a save stopped between its two commits, the disk
  // holds the old base: its digest differs from the first generation's, equals the second's, and
  // the second is taken. An unreadable base gives an empty digest, which must not match a
  // generation that names no base.
  const CompanionGeneration* take = &gens.front();
  for (const CompanionGeneration& g : gens)
    if (!digest.isEmpty() && g.BaseDigest == digest) {
      take = &g;
      break;
    }
  know.Extras.SetBaseWords(take->Words);
  // Taken from Links directly, since GetRootLink() would mark the base as changed merely by
  // loading it.
  const LinkPtr root = know.Links.Count() ? know.Links.Item(1) : nullptr;
  for (const Companion::Unfound& n : take->Nodes) {
    link* node = root ? n.Address.Find(*root) : nullptr;
    // Find can lead two addresses to one node: with the steps (A, 1) and (A, 2) and only one A
    // left, the second falls back on the first by name. Has() keeps it from overwriting the extras
    // already set, and it goes to the unfound list instead.
    if (node && !know.Extras.Has(*node)) {
      know.Extras.Set(*node, n.Extras);
    } else {
      know.Extras.AddUnfound(n);
      if (unfound) *unfound << UnfoundMessage(n);
    }
  }
  return {};
}

FileResult SaveKnowWithCompanion(Emmulator& know, const QString& path) {
  static const QString kCannotSave = u"Невозможно сохранить базу знаний"_s;
  know.Change = false;
  const LinkPtr root = know.GetRootLink();  // sets Change until the save succeeds
  if (!root) return {false, kCannotSave + u". т.к не найден корневой узел"_s};
  const QString companion = CompanionPath(path);
  const QString where = kCannotSave + u" в файл \""_s + QDir::toNativeSeparators(path) + u"\".\n"_s;
  const auto stop = [](PairedSaveStep step) { return PairedSaveProbe && !PairedSaveProbe(step); };

  // A companion that could not be read is kept aside, never replaced unread.
  if (know.ExtrasUnread && QFileInfo(companion).isFile()) {
    QFile old(companion);
    SafeSave aside(companion + u".damaged"_s);
    if (!old.open(QIODevice::ReadOnly) || !aside.begin() || aside.write(old.readAll()) < 0 ||
        !aside.commit())
      return {false, where + aside.reason()};
    // Lowered as soon as the copy is committed. If the base's commit failed later and the flag
    // were still up, the next save would overwrite the kept copy with the companion this one
    // wrote.
    know.ExtrasUnread = false;
  }

  SafeSave base(path);
  if (!base.begin()) return {false, where + base.reason()};
  HashingDevice tee(&base);
  QString problem;
  {
    // Close() has to succeed before the digest is taken: text still held by the writer would be
    // missing from the hash, and the companion would then match no base.
    TextWriter writer(&tee);
    if (!root->WriteLinkToTextStream(writer, &problem)) return {false, problem, true};
    if (!writer.Close())
      return {false, where + (base.failure() != SafeSave::Failure::None
                                  ? base.reason()
                                  : u"ошибка записи (возможно, диск заполнен)."_s)};
  }
  if (stop(PairedSaveStep::BaseWritten)) return {false, u"stopped"_s};

  CompanionGeneration now;
  now.BaseDigest = tee.digest();
  now.Words = know.Extras.BaseWords();
  // Extras of a living node whose root is another one stay in memory and are not written.
  for (const auto& [node, extras] : know.Extras.Nodes())
    if (node->Root() == root) now.Nodes.push_back({NodeAddress::Of(*node), *extras});
  // The map has no order, so sorting makes the same extras give the same file. Steps compare one
  // by one, name before position, and a shorter address comes before its extensions: a node
  // precedes its descendants.
  std::sort(now.Nodes.begin(), now.Nodes.end(),
            [](const auto& a, const auto& b) { return a.Address.Steps < b.Address.Steps; });
  // Added after the found nodes and in their own order, so on loading the found ones claim their
  // nodes first.
  for (const Companion::Unfound& u : know.Extras.Unfounds()) now.Nodes.push_back(u);
  std::vector<CompanionGeneration> gens{now};
  // The generation of the .bz still on disk stays until the new .bz replaces it.
  QByteArray bytes;
  QString why;
  std::vector<CompanionGeneration> old;
  const QByteArray oldDigest = FileDigest(path);
  // When only extras changed, the base's bytes and digest stay the same and one generation serves.
  // When the base changed, the generation with the old digest is carried over behind the new one,
  // and others are dropped.
  if (!oldDigest.isEmpty() && oldDigest != now.BaseDigest && QFileInfo::exists(companion) &&
      readCompanionFile(companion, &bytes, &why) && ParseCompanion(bytes, &old, &why))
    for (CompanionGeneration& g : old)
      if (g.BaseDigest == oldDigest) {
        gens.push_back(std::move(g));
        break;
      }

  SafeSave extras(companion, {path});
  if (!extras.begin() || extras.write(SerializeCompanion(gens)) < 0 || !extras.commit()) {
    base.cancel();
    return {false, kCannotSave + u" в файл \""_s + QDir::toNativeSeparators(companion) +
                       u"\".\n"_s + extras.reason()};
  }
  if (stop(PairedSaveStep::CompanionCommitted)) return {false, u"stopped"_s};
  // Should this commit fail, the old base stays, and its generation, if it had one, is the second
  // in the companion just written.
  if (!base.commit()) return {false, where + base.reason()};
  if (stop(PairedSaveStep::BaseCommitted)) return {false, u"stopped"_s};
  // GetRootLink() raised Change at the start. Only a complete pair lowers it, so a failure on the
  // way leaves the base marked as changed.
  know.Change = false;
  return {};
}

// The bytes are copied without parsing. Generations are tied to a base's content and not to its
// path, so a copied base finds the same one.
FileResult CopyCompanion(const QString& fromBase, const QString& toBase) {
  const QString from = CompanionPath(fromBase);
  if (!QFileInfo::exists(from)) return {};
  QByteArray bytes;
  QString why;
  if (!readCompanionFile(from, &bytes, &why)) return {false, damagedMessage(from, why)};
  SafeSave to(CompanionPath(toBase), {from});
  if (!to.begin() || to.write(bytes) < 0 || !to.commit())
    return {false, u"Невозможно сохранить файл \""_s +
                       QDir::toNativeSeparators(CompanionPath(toBase)) + u"\".\n"_s + to.reason()};
  return {};
}

}  // namespace brivel
