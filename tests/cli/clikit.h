#pragma once
// The real program run as a command, for the command line's tests.

#include <QString>
#include <QStringList>

namespace brivel {

struct Outcome {
  int code = -1;  // -1: it did not end normally within a minute
  QString out, err;
};

// Runs the program with `arguments`, in `folder` when given. `display`, when
// given, is the X display the program is told of (none otherwise); `home`, the
// user's home and data folder for the run.
Outcome brivel(const QStringList& arguments, const QString& folder = QString(),
               const QString& display = QString(), const QString& home = QString());

// A base of examples/.
QString example(const char* name);

}  // namespace brivel
