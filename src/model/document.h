#pragma once
// A child window's knowledge base as a document: the file it came from and goes
// to, whether it has changed since, its load and its save. Editors and
// consultations alike hold one; the window shows it and speaks for it.

#include "model/fileresult.h"
#include "model/knowloader.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

namespace brivel {

class Emmulator;

class Document : public QObject {
  Q_OBJECT

 public:
  // The document of `know`, which outlives it.
  explicit Document(Emmulator& know);
  ~Document() override;

  // The knowledge-base file; empty when there is none. A load names the file
  // it reads, a save the file it wrote; FileNameChanged follows each change.
  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& path);

  // Whether the base has changed since it was read or written: by default the
  // container's Change. A window may plug in a source of its own, such as an
  // undo stack's clean state; Set(false) then marks the state saved.
  struct ModifiedSource {
    std::function<bool()> Get;
    std::function<void(bool)> Set;
  };
  void SetModifiedSource(ModifiedSource source) { modified_ = std::move(source); }
  bool Modified() const;
  void SetModified(bool modified);

  // How a load reads: `first` within Load, then `slice` a turn of the event
  // loop. Tests shrink them to force the slices.
  struct LoadPace {
    KnowLoader::Budget first = KnowLoader::Budget::Time(std::chrono::milliseconds(100));
    KnowLoader::Budget slice = KnowLoader::Budget::Time(std::chrono::milliseconds(25));
  };
  static LoadPace Pace;

  // Reads the file at `path` into the container's root, as LoadKnowFile does,
  // and refers to it. Every load ends in LoadEnded: within Load when it takes
  // no more than Pace.first, else later, read in slices on the event loop while
  // Loading() shows its progress. Until the whole file is read, a save onto it
  // must ask first (PartlyLoaded).
  void Load(const QString& path);
  // The load still running, or nullptr: Know is no whole base to save until it ends.
  const KnowLoader* Loading() const { return loader_.get(); }
  // Stops the load where it is: it ends as a load cut short, LoadEnded at once.
  // Nothing when no load runs.
  void CancelLoad();
  // Reads no further and ends nothing: the window is going.
  void StopReading();
  // How the last load ended.
  const FileResult& LoadResult() const { return result_; }
  bool LoadCancelled() const { return cancelled_; }
  std::int64_t LoadedRecords() const { return records_; }

  // Writes the base to `path` through SaveKnowToFile, which tells the user of a
  // failure. The document refers to a file only once the file holds its base.
  bool SaveAs(const QString& path);

 signals:
  // The load has ended: read to its end, failed or cut short. The one way a load ends.
  void LoadEnded();
  void FileNameChanged(const QString& path);

 private:
  void slice();
  void endLoad();

  Emmulator& know_;
  QString fileName_;
  ModifiedSource modified_;
  std::unique_ptr<KnowLoader> loader_;
  QTimer* timer_ = nullptr;  // one slice a tick
  FileResult result_;
  bool cancelled_ = false;
  std::int64_t records_ = 0;
};

}  // namespace brivel
