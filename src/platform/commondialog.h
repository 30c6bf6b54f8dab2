#pragma once
// A file dialog modelled on the classic common-dialog control: an initial folder,
// a filter and a file name that is kept between uses.
// Each kind of file (the filter's patterns) remembers, in the settings, the folder
// it was last chosen in, and a kept name shows only in a dialog of its own kind.
// A kind used for the first time starts in InitDir (the active base's folder),
// else in the last folder chosen for any kind, else in the user's documents;
// never in the program's own folder.

#include <QString>

namespace brivel {

// Where a dialog with no folder of its own starts: the last folder chosen for
// any kind of file, else the user's documents folder (or home, without one).
QString DialogStartFolder();
// The folder of the base file `path`: where its own files start; empty for none.
QString BaseFolder(const QString& path);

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

  // The folder the dialog would open in now, for Filter's kind.
  QString StartFolder() const;
  // The file a save would propose now: StartFolder() with the kept name of
  // this kind, else `defaultName`.
  QString ProposedPath(const QString& defaultName) const;
  // A file of Filter's kind was chosen elsewhere (a print dialog's PDF):
  // remembered as if confirmed here.
  void Chosen(const QString& path);

 private:
  bool show(bool save);
};

}  // namespace brivel
