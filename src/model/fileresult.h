#pragma once
// The outcome of reading or writing a file: files report, windows speak.

#include <QString>

namespace brivel {

struct FileResult {
  bool ok = true;
  QString message;  // what the user is told when !ok
};

}  // namespace brivel
