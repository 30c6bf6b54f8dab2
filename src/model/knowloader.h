#pragma once
// Reads a knowledge-base file in slices, so that a window can stay responsive
// while a large base comes in: each Step reads records until its budget is
// used. The tree, the messages and Change end up as ReadKnow and LoadKnowFile
// (model/knowfile.h) leave them; those run a loader in one step.

#include "model/emmulator.h"
#include "model/fileresult.h"
#include "model/link.h"

#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

class QIODevice;

namespace brivel {

class NameIndex;
class TextArena;
class TextReader;

class KnowLoader {
 public:
  // How much one Step may read; whichever limit comes first ends it. A step
  // reads at least one record, so a load always moves on.
  struct Budget {
    std::int64_t records = std::numeric_limits<std::int64_t>::max();
    std::chrono::nanoseconds time = std::chrono::nanoseconds::max();

    static Budget Unlimited() { return {}; }
    static Budget Records(std::int64_t n) { return {n, std::chrono::nanoseconds::max()}; }
    static Budget Time(std::chrono::nanoseconds t) {
      return {std::numeric_limits<std::int64_t>::max(), t};
    }
  };

  // A regular file, as LoadKnowFile: a file that cannot be opened ends the
  // load at once, with Change as LoadKnowFile leaves it.
  KnowLoader(Emmulator& know, const QString& path);
  // An open device that outlives the loader, as ReadKnow.
  KnowLoader(Emmulator& know, QIODevice* device);
  // Below `root` (the first record goes into it), from a stream that outlives
  // the loader: the reading of link::ReadLinkToTextStream.
  KnowLoader(link& root, TextReader& ts);
  ~KnowLoader();
  KnowLoader(const KnowLoader&) = delete;
  KnowLoader& operator=(const KnowLoader&) = delete;

  // Reads on; true while records remain.
  bool Step(const Budget& budget);
  // Stops the load where it is: the tree keeps, and shows, what was read, and
  // the result tells that the load was cut short. Nothing once the load is done.
  void Cancel();

  bool Done() const { return done_; }
  bool Cancelled() const { return cancelled_; }
  // Valid once Done().
  const FileResult& Result() const { return result_; }
  // Once a load failed on the file's bytes: the line and what is wrong with
  // it, for a listing that says more than the window's message.
  const QString& Fault() const { return fault_; }

  // Records taken into the tree so far, the root's own included.
  std::int64_t Records() const { return records_; }
  // Nodes created below the root so far.
  std::int64_t Appended() const { return created_; }
  // Bytes of the file read so far, and its size (0 when unknown).
  std::int64_t BytesDone() const;
  std::int64_t BytesTotal() const { return total_; }
  // Since the loader was made.
  std::int64_t ElapsedMs() const { return clock_.elapsed(); }

  // The text of a cancelled load that had read `records` records.
  static QString CancelledMessage(std::int64_t records);

 private:
  void begin(const LinkPtr& root);
  bool readFirst();
  void finish(bool ok);
  // Fails the load on the line after the records read, for `why`.
  void faultAt(const QString& why);
  QString coded(QStringView field);  // link::EnCode, its text kept in text_

  std::unique_ptr<QIODevice> file_;
  std::unique_ptr<TextReader> ownReader_;
  TextReader* ts_ = nullptr;
  link* root_ = nullptr;
  brivel::Emmulator* container_ = nullptr;
  std::optional<Emmulator::Batch> batch_;  // one redraw when reading ends, however it ends
  std::unique_ptr<NameIndex> index_;
  std::unique_ptr<TextArena> text_;
  bool rootWasLeaf_ = false;
  bool firstRead_ = false;
  bool done_ = false;
  bool cancelled_ = false;
  FileResult result_;
  QString fault_;
  std::int64_t created_ = 0;
  std::int64_t records_ = 0;
  std::int64_t total_ = 0;
  QElapsedTimer clock_;
};

}  // namespace brivel
