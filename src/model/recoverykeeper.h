#pragma once
// Keeps one base's unsaved edits recoverable: told of every change, it takes
// a flat copy of the tree at most an interval after the change (sooner, when
// the author pauses: the copy is then no hitch in the typing) and writes it to
// the base's recovery entry on a thread of its own, so the author's typing
// never waits for the disk. A save or a clean close forgets the entry.

#include "model/recovery.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>

namespace brivel {

class Emmulator;

class RecoveryKeeper : public QObject {
  Q_OBJECT

 public:
  // Keeps `know`, which outlives the keeper, in `folder` (the settings' by default).
  explicit RecoveryKeeper(Emmulator& know, QObject* parent = nullptr);
  ~RecoveryKeeper() override;  // waits for a write under way; what is kept stays

  // The entry's place and how far it may lag; the settings' unless set.
  QString Folder;
  // 0 keeps nothing (recovery off).
  void SetInterval(int ms);

  // The base has changed since it was saved (or read); `file` is its file,
  // empty when it has none. The first change after a clean state notes the
  // file as it stands then, to tell later whether it changed on disk since.
  void Changed(const QString& file);
  // The base holds nothing unsaved again (saved, undone to the saved state,
  // closed): what was kept is forgotten.
  void Discard();
  // Goes on in a recovered base's entry instead of a new one.
  void Adopt(std::unique_ptr<RecoveryEntry> entry);

  // The timer's tick: the copy is taken now and written off this thread.
  void Flush();
  // Whether a write is under way.
  bool Writing() const { return writing_; }
  // Waits for the write under way to end (tests, and the window going).
  void Wait();
  // How many changes the last kept state held (Changed calls since the keeper began).
  std::int64_t KeptChanges() const { return kept_; }

  // Tests: runs on the writing thread before every write (a store that blocks).
  static std::function<void()> BeforeWrite;

 signals:
  // A state is on disk: the one after `changes` changes.
  void Kept(qint64 changes);
  // What was kept could not be written: `message` says why (told once).
  void Failed(const QString& message);

 private:
  struct Shared {
    QMutex mutex;  // the entry: written on the thread, removed on this one
    std::unique_ptr<RecoveryEntry> entry;
    FileStamp stamp;     // its digest taken on the thread
    int generation = 0;  // a Discard ends one: a write of an earlier one is void
  };
  void written(std::int64_t changes, const FileResult& result);

  Emmulator& know_;
  QTimer timer_;  // the interval after the first change not kept yet
  QTimer pause_;  // a pause in the editing comes first: the copy is taken then
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::future<void> job_;
  QString file_;
  bool dirty_ = false;  // changed since the copy last taken
  bool again_ = false;  // a tick came while writing
  bool writing_ = false;
  bool told_ = false;
  bool off_ = false;
  std::int64_t changes_ = 0, kept_ = 0;
  std::size_t lastCount_ = 0;  // nodes in the last copy
};

}  // namespace brivel
