#pragma once
// The session file: the knowledge-base path, the current node's name, the
// number of path entries and one name per entry, a line each, in Windows-1251.

#include "model/fileresult.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

class QIODevice;

namespace brivel {

struct SessionRecord {
  QString KnowFileName;  // line 1, as the consultation was given it
  QString Current;       // line 2; empty without a current node
  QStringList Path;      // lines 4 ..
};

enum class SessionReadStatus {
  Ok,
  Unreadable,  // could not be opened, or holds no line at all
  Incomplete,  // ended before the lines it announces; what was there is kept
  BadCount,    // line 3 holds no count, or a negative one: taken as 0
};

// Line 3 as a count: the number at the start of the line, leading blanks
// skipped, saturating on overflow. *valid turns false for a line that starts
// with no number, or with a negative one; the count is then 0.
std::int64_t SessionCount(QStringView line, bool* valid = nullptr);

// Reads as many path lines as announced and present: a count larger than the
// file costs no more than the file.
SessionReadStatus ReadSession(QIODevice* device, SessionRecord& record);
// Anything but a regular file (a folder, a device, a FIFO) is Unreadable, unopened.
SessionReadStatus ReadSessionFile(const QString& path, SessionRecord& record);

// The knowledge base the session names, as a path to open: a relative one
// counts from the session file's folder, so a session moved with its base finds it.
QString SessionKnowPath(const SessionRecord& record, const QString& sessionPath);

// Refuses, with the reason, a text that would read back different (a line
// break, a character Windows-1251 lacks); what reached the device is then unfit to keep.
FileResult WriteSession(const SessionRecord& record, QIODevice* device);
// Through the careful save: a failure leaves an existing file as it was. The message
// names the file.
FileResult SaveSessionFile(const SessionRecord& record, const QString& path);

}  // namespace brivel
