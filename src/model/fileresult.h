#pragma once
// The outcome of reading or writing a file: files report, windows speak.

#include <QString>

namespace brivel {

struct FileResult {
  bool ok = true;
  QString message;  // what the user is told when !ok
  // The base itself cannot be stored as it stands (a save, not the file, failed);
  // the message names the first node to blame.
  bool unstorable = false;
};

}  // namespace brivel
