#pragma once
// The least any loader or saver of a knowledge-base file does: the figures the
// real loader and saver are measured against.

#include <QString>

#include <cstdint>
#include <vector>

namespace brivel::bench {

// Every field of every record, kept as its own QString.
struct Fields {
  std::vector<QString> fields;
  std::vector<std::uint32_t> recordEnd;  // one past the record's last field
};

// Reads the file 1 MiB at a time, decodes each piece from Windows-1251 and
// splits it into fields, each kept as its own QString. False when the file
// cannot be read.
bool LoadFloor(const QString& path, Fields& out);
// The same, reading and decoding the whole file before splitting it: a figure.
bool LoadFloorWhole(const QString& path, Fields& out);

// Joins the fields with "|" and CR LF, encodes them in Windows-1251, writes
// the bytes to the file and syncs them, as a safe save does. False when the file cannot be written.
bool SaveFloor(const Fields& in, const QString& path);

}  // namespace brivel::bench
