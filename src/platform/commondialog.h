#pragma once
// A file dialog modelled on the classic common-dialog control: an initial folder,
// a filter and a file name that is kept between uses.
// Each kind of file (the filter's patterns) remembers, in the settings, the folder
// it was last chosen in, and a kept name shows only in a dialog of its own kind.

#include <QString>

namespace brivel {

// The first folder of a file dialog: the program's folder, or, where that cannot
// be written (an installed program), the user's documents folder, so that a
// file saved from the dialog's first folder can be written there.
QString DialogStartFolder();
// The same choice for a given program folder.
QString DialogStartFolder(const QString& programFolder);

class CommonDialog {
 public:
  QString InitDir;   // where a kind of file with no folder of its own starts
  QString Filter;    // "Описание (*.ext)|*.ext"
  QString FileName;  // the last confirmed path; shown in the name field of its kind
  QString DialogTitle;

  // True when the user confirmed a file: FileName is then its full path.
  // On cancel FileName keeps what it held.
  bool ShowOpen();
  bool ShowSave();

 private:
  bool show(bool save);
};

}  // namespace brivel
