#include "platform/commondialog.h"

#include "platform/dialogs.h"

namespace brivel {

namespace {

FileRequest requestOf(const CommonDialog& d) {
  FileRequest request;
  request.initialDir = d.InitDir;
  request.filter = d.Filter;
  request.fileName = d.FileName;
  request.title = d.DialogTitle;
  return request;
}

bool confirm(QString path, QString& fileName) {
  if (path.isEmpty()) return false;  // cancelled: the old name stays
  fileName = std::move(path);
  return true;
}

}  // namespace

bool CommonDialog::ShowOpen() {
  return confirm(CurrentDialogs().GetOpenFileName(requestOf(*this)), FileName);
}

bool CommonDialog::ShowSave() {
  return confirm(CurrentDialogs().GetSaveFileName(requestOf(*this)), FileName);
}

}  // namespace brivel
