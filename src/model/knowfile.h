#pragma once
// The knowledge-base file (.bz): one record a node, in pre-order,
// "Name|ParentName|Code(Question)|Code(Password)", CR LF, Windows-1251.
// These report; the container's SaveKnowToFile and LoadKnowToFile show the report.

#include "model/fileresult.h"

#include <QString>
#include <QStringView>

#include <cstdint>

class QIODevice;

namespace brivel {

class Emmulator;

// Whether link::EnCode leaves `s` as it is.
bool EnCodeKeeps(QStringView s);

// Writes the whole knowledge base to an open device. Clears Change on success
// and leaves it True on failure, when what reached the device is unfit to keep.
// Refuses, naming the node, a base that would not read back as it is.
FileResult WriteKnow(Emmulator& know, QIODevice* device);
// Replaces the file through SafeSave: on any failure the old file stays as it was.
// The file replaced is kept as a version (model/versionstore.h); `warning`
// receives why it could not be, when it could not, the save going on.
FileResult SaveKnowFile(Emmulator& know, const QString& path, QString* warning = nullptr);

// Reads the records into the container's root, below whatever it holds, with
// one redraw at the end (also when reading stopped). Sets Change. `appended`
// receives the number of nodes created, also when reading stopped.
FileResult ReadKnow(Emmulator& know, QIODevice* device, std::int64_t* appended = nullptr);
// Reads a regular file only; KnowLoader (model/knowloader.h) reads one in slices. A file that is
// missing or cannot be opened leaves Change as it was; anything but a regular file sets it.
FileResult LoadKnowFile(Emmulator& know, const QString& path, std::int64_t* appended = nullptr);

}  // namespace brivel
