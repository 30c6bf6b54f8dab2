#pragma once
// What is kept of a base's unsaved edits so that a crash loses nothing: the
// tree as it stands, with the base's name, its file and that file as it was
// when the editing began. Each entry is a file of the user's state folder with
// a lock beside it, held while the instance that writes it runs: another
// instance neither offers nor removes it. Written in a format of its own (any
// text survives, also one the .bz could not hold) through the careful save.

#include "model/companion.h"
#include "model/fileresult.h"

#include <QByteArray>
#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

namespace brivel {

class Emmulator;
class link;

// A file as it stood: to tell later whether it has changed since.
struct FileStamp {
  std::int64_t size = -1;  // -1: there was no such file
  QDateTime modified;
  QByteArray digest;  // SHA-256; empty when not taken
  static FileStamp Of(const QString& path, bool withDigest);
  // Whether `now` differs from this stamp (digests compared when both have one).
  bool ChangedIn(const FileStamp& now) const;
};

// A tree copied flat, node by node in pre-order, each naming its parent's place;
// the texts are shared with the tree (copied only when the tree changes them),
// so the copy is cheap to take and safe to write on another thread.
struct TreeSnapshot {
  struct Node {
    std::int32_t parent;  // index of the parent, -1 for the root
    QString name, question, password;
  };
  std::vector<Node> nodes;
  // The extras, by the index of their node (pictures shared, as the texts
  // are), the base's words and the extras whose node was not found.
  std::vector<std::pair<std::int32_t, NodeExtras>> extras;
  QStringList words;
  std::vector<Companion::Unfound> unfound;
  // `expected`: about how many nodes there are (the last copy's count), so
  // that the copy grows in one step. `companion`, when given, adds the extras.
  static TreeSnapshot Of(const link& root, std::size_t expected = 0,
                         const Companion* companion = nullptr);
};

struct RecoveryHeader {
  QString baseName;
  QString filePath;         // empty for a base that was never saved
  QDateTime keptAt;         // UTC
  FileStamp file;           // the file when the editing began
  bool extrasKept = false;  // read: the entry holds the extras too (an older one does not)
};

// The entry's bytes, and back. Reading takes any bytes: a damaged entry is a
// failure with a message, never a crash. `into` null reads the header alone;
// otherwise the tree replaces `into`'s root.
bool WriteRecovery(QIODevice* device, const RecoveryHeader& header, const TreeSnapshot& tree);
FileResult ReadRecovery(QIODevice* device, RecoveryHeader& header, Emmulator* into);

class RecoveryEntry {
 public:
  // A new entry in `folder` (made owner-only), locked by this instance; null
  // when the folder cannot be made.
  static std::unique_ptr<RecoveryEntry> Create(const QString& folder);
  // The entries of `folder` that no running instance holds, each now locked
  // by this one, oldest first. Their headers are read; a damaged one is
  // listed with Damaged().
  static std::vector<std::unique_ptr<RecoveryEntry>> TakeOrphans(const QString& folder);
  ~RecoveryEntry();  // lets the lock go; the entry stays on disk
  RecoveryEntry(const RecoveryEntry&) = delete;
  RecoveryEntry& operator=(const RecoveryEntry&) = delete;

  QString File() const { return file_; }
  const RecoveryHeader& Header() const { return header_; }
  bool Damaged() const { return damaged_; }

  // Replaces what is kept: the careful save, then owner-only (0600).
  FileResult Write(const RecoveryHeader& header, const TreeSnapshot& tree);
  // The kept tree into `into` (its root replaced).
  // `extrasKept`: whether the entry held the extras too (an older one did not).
  FileResult Restore(Emmulator& into, bool* extrasKept = nullptr) const;
  // Forgets the entry: the file, then the lock.
  void Remove();

 private:
  RecoveryEntry(QString file, std::unique_ptr<QLockFile> lock);

  QString file_;
  std::unique_ptr<QLockFile> lock_;
  RecoveryHeader header_;
  bool damaged_ = false;
};

}  // namespace brivel
