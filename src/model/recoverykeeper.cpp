/*
 * Turns change notices into background writes of a recovery entry. Changed starts two timers,
 * either of which calls Flush; Flush copies the tree on the calling thread, writes it in an async
 * job and gets the outcome back through written, which is queued to the keeper's thread. At most
 * one job runs at a time, a tick during it being remembered in again_. The entry, its stamp and
 * the generation are shared with the job under one mutex.
 */
#include "model/recoverykeeper.h"

#include "model/emmulator.h"
#include "platform/historyplaces.h"

#include <QMutexLocker>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

std::function<void()> RecoveryKeeper::BeforeWrite;

RecoveryKeeper::RecoveryKeeper(Emmulator& know, QObject* parent) : QObject(parent), know_(know) {
  const HistorySettings settings = ReadHistorySettings();
  Folder = settings.recoveryFolder;
  timer_.setSingleShot(true);
  pause_.setSingleShot(true);
  SetInterval(settings.recoveryIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::Flush);
  connect(&pause_, &QTimer::timeout, this, &RecoveryKeeper::Flush);
}

void RecoveryKeeper::SetInterval(int ms) {
  timer_.setInterval(ms);
  // The pause is at most a second: 5000 ms gives 1000, 400 ms gives 400.
  pause_.setInterval(std::min(ms, 1000));
  off_ = ms <= 0;
}

// The job uses this to post its result, so the keeper may not go before it ends.
RecoveryKeeper::~RecoveryKeeper() { Wait(); }

void RecoveryKeeper::Wait() {
  if (job_.valid()) job_.wait();
}

void RecoveryKeeper::Changed(const QString& file) {
  if (off_) return;
  if (!dirty_ && !writing_ && !timer_.isActive() && kept_ == changes_) {
    // The first change since the base was last clean: its file as it stands now.
    QMutexLocker lock(&shared_->mutex);
    if (!shared_->entry || file != file_) shared_->stamp = FileStamp::Of(file, false);
  }
  file_ = file;
  ++changes_;
  dirty_ = true;
  // timer_ runs on from the first change while pause_ restarts with each: at an interval of 5000
  // ms, edits every 300 ms hold pause_ off, yet timer_ still fires 5 seconds after the first.
  if (!timer_.isActive()) timer_.start();
  pause_.start();
}

void RecoveryKeeper::Discard() {
  timer_.stop();
  pause_.stop();
  dirty_ = again_ = false;
  kept_ = changes_;
  // Waits for a write that holds the mutex, then removes its file; a job that has not got there
  // yet sees the new generation and writes nothing.
  QMutexLocker lock(&shared_->mutex);
  ++shared_->generation;
  if (shared_->entry) shared_->entry->Remove();
  shared_->entry.reset();
  shared_->stamp = FileStamp();
}

void RecoveryKeeper::Adopt(std::unique_ptr<RecoveryEntry> entry) {
  QMutexLocker lock(&shared_->mutex);
  if (shared_->entry) shared_->entry->Remove();
  if (entry) {
    shared_->stamp = entry->Header().file;
    file_ = entry->Header().filePath;
  }
  shared_->entry = std::move(entry);
}

void RecoveryKeeper::Flush() {
  timer_.stop();
  pause_.stop();
  if (!dirty_ || know_.Links.isEmpty()) return;
  if (writing_) {
    again_ = true;
    return;
  }
  dirty_ = false;
  // The copy shares the texts: taking it is one walk, the writing is elsewhere.
  auto tree = std::make_shared<TreeSnapshot>(
      TreeSnapshot::Of(*know_.Links.Item(1), lastCount_ + lastCount_ / 16 + 16, &know_.Extras));
  lastCount_ = tree->nodes.size();
  RecoveryHeader header;
  header.baseName = tree->nodes.front().name;
  header.filePath = file_;
  header.keptAt = QDateTime::currentDateTimeUtc();
  const std::int64_t changes = changes_;
  writing_ = true;
  int generation = 0;
  {
    QMutexLocker lock(&shared_->mutex);
    generation = shared_->generation;
  }
  job_ = std::async(std::launch::async, [this, shared = shared_, tree, header, changes, generation,
                                         folder = Folder]() mutable {
    if (BeforeWrite) BeforeWrite();
    FileResult result;
    {
      QMutexLocker lock(&shared->mutex);
      // A Discard since (saved, closed): nothing is to be kept.
      const bool current = shared->generation == generation;
      if (current && !shared->entry) shared->entry = RecoveryEntry::Create(folder);
      if (!current) {
        result = {false, QString()};
      } else if (!shared->entry) {
        result = {false, u"Не удалось создать папку для восстановления изменений."_s};
      } else {
        // The digest of the file as it was when the editing began, taken once.
        FileStamp& stamp = shared->stamp;
        // The digest is kept only if size and time still match the stamp; otherwise it would
        // describe the changed file as the original.
        if (stamp.size >= 0 && stamp.digest.isEmpty()) {
          const FileStamp now = FileStamp::Of(header.filePath, true);
          if (!stamp.ChangedIn(now)) stamp.digest = now.digest;
        }
        header.file = stamp;
        result = shared->entry->Write(header, *tree);
      }
    }
    tree.reset();  // the texts' copies go here, not on the window's thread
    QMetaObject::invokeMethod(
        this, [this, changes, result] { written(changes, result); }, Qt::QueuedConnection);
  });
}

void RecoveryKeeper::written(std::int64_t changes, const FileResult& result) {
  writing_ = false;
  job_.get();
  if (result.ok) {
    // A Discard during the write may have moved kept_ past this count.
    kept_ = std::max(kept_, changes);
    emit Kept(qint64(changes));
  } else if (!result.message.isEmpty() && !told_) {
    told_ = true;
    emit Failed(result.message);
  }
  if (std::exchange(again_, false)) Flush();
}

}  // namespace brivel
