#pragma once
// The versions of a base: every save keeps the file it replaces, in a folder
// of the user's data keyed by the base's path, owner-only. The newest are kept
// one each, past a week one a day, and never more than the count and the bytes
// the settings allow. A version keeps the base's extras beside it, as the
// base keeps them ("<version>.extras"), so that a version opened brings them.

#include "model/fileresult.h"
#include "platform/historyplaces.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

namespace brivel {

class Emmulator;

struct BaseVersion {
  QString file;             // the version's own file
  QDateTime time;           // when a save replaced it (UTC)
  std::int64_t nodes = -1;  // records it held; -1 when unknown
  std::int64_t size = 0;    // bytes
  bool damaged = false;     // cannot be read as a version
};

class VersionStore {
 public:
  explicit VersionStore(HistorySettings settings = ReadHistorySettings());

  // The folder of `basePath`'s versions (the same for every spelling of the path).
  QString FolderOf(const QString& basePath) const;
  // Keeps the file at `basePath`, about to be replaced, as its newest version,
  // then thins the versions to the caps. Nothing to keep (no such file) is no
  // failure. `kept` receives the version's file, empty when none was kept.
  FileResult Keep(const QString& basePath, QString* kept = nullptr);
  // Forgets one version (a save that failed after Keep replaced nothing).
  static void Forget(const QString& versionFile);
  // The versions of `basePath`, newest first. A file in the folder that does
  // not read as a version is listed as damaged.
  std::vector<BaseVersion> List(const QString& basePath) const;
  // Reads a version into `into`'s root as a load of the file does.
  static FileResult Read(const BaseVersion& version, Emmulator& into);

  // A version's file name from its time and records, and back.
  static QString NameOf(const QDateTime& time, std::int64_t nodes);
  static bool ParseName(const QString& name, QDateTime& time, std::int64_t& nodes);

 private:
  void thin(const QString& folder) const;

  HistorySettings settings_;
};

// The versions of a base as settings place them: what a save and the
// «Версии…» list use.
std::vector<BaseVersion> ListVersions(const QString& basePath);

}  // namespace brivel
