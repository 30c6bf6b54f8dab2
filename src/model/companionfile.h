#pragma once
// The companion file: a base's extras beside its .bz, "<base>.bz.extras", a
// UTF-8 JSON document. It holds up to two generations, newest first, each
// with the SHA-256 of the .bz it belongs to: a save writes the new generation
// with the previous one before it puts the new .bz in place, so whichever .bz
// a crash leaves, opening takes the generation made for it, never a mix.
// The .bz's own bytes never change because of extras.

#include "model/companion.h"
#include "model/fileresult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QIODevice;

namespace brivel {

class Emmulator;

struct CompanionGeneration {
  QByteArray BaseDigest;  // hex SHA-256 of the .bz
  QStringList Words;
  std::vector<Companion::Unfound> Nodes;  // each node by its address
};

// The companion of the base at `basePath`.
QString CompanionPath(const QString& basePath);
// Hex SHA-256 of a file's bytes; empty when it cannot be read.
QByteArray FileDigest(const QString& path);

// Takes any bytes: false with the reason when they are no companion.
bool ParseCompanion(const QByteArray& bytes, std::vector<CompanionGeneration>* generations,
                    QString* why);
QByteArray SerializeCompanion(const std::vector<CompanionGeneration>& generations);

// Reads the companion of the base just loaded from `basePath` into
// know.Extras, taking the generation made for the .bz as it is on disk (the
// newest when none is). Extras whose node is not in the tree are kept as
// unfound; `unfound` receives their messages. Without a companion, nothing.
FileResult LoadCompanion(Emmulator& know, const QString& basePath, QStringList* unfound = nullptr);

// What the messages say of an unfound extra.
QString UnfoundMessage(const Companion::Unfound& u);

// The .bz and its companion saved as a pair (see above); used by SaveKnowFile
// when the base has extras or a companion stands beside `path`.
FileResult SaveKnowWithCompanion(Emmulator& know, const QString& path);

// A base's companion copied beside another copy of the same .bz (a version
// kept, a recovery); nothing when `fromBase` has none.
FileResult CopyCompanion(const QString& fromBase, const QString& toBase);

// Tests only: called at each step of a paired save; a false answer stops the
// save there as a kill would (what was committed stays, the rest is dropped).
enum class PairedSaveStep { BaseWritten, CompanionCommitted, BaseCommitted };
extern std::function<bool(PairedSaveStep)> PairedSaveProbe;

}  // namespace brivel
