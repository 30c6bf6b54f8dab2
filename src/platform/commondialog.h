#pragma once
// A file dialog modelled on the classic common-dialog control: an initial folder,
// a filter and a file name that is kept between uses.

#include <QString>

namespace brivel {

class CommonDialog {
 public:
  QString InitDir;
  QString Filter;    // "Описание (*.ext)|*.ext"
  QString FileName;  // the last confirmed path; shown in the name field
  QString DialogTitle;

  // True when the user confirmed a file: FileName is then its full path.
  // On cancel FileName keeps what it held.
  bool ShowOpen();
  bool ShowSave();
};

}  // namespace brivel
