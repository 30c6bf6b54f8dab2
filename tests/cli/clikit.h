#pragma once
// The real program run as a command, for the command line's tests.

#include <QString>
#include <QStringList>

namespace brivel {

struct Outcome {
  int code = -1;  // -1: it did not end normally within a minute
  QString out, err;
};

// Runs the program with `arguments`, without a display, in `folder` when given.
Outcome brivel(const QStringList& arguments, const QString& folder = QString());

// A base of examples/.
QString example(const char* name);

}  // namespace brivel
