/*
 * Shows a main window in the requested mode for each test and, at the end, marks its documents
 * unmodified and its consultations saved before destroying it.
 */
#include "mainwindowtest.h"

#include "consult/frmplay.h"
#include "model/childwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace brivel {

void MainWindowTest::SetUp() {
  TempDirTest::SetUp();
  // Set before the window exists, so that it is built and shown in this mode.
  mdlMain::AccessMode = mode_;
  window = std::make_unique<MDI>();
  window->show();
}

void MainWindowTest::TearDown() {
  // Nothing asks any more: the windows go without prompts.
  for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
    if (auto* child = dynamic_cast<ChildWindow*>(sub->widget())) {
      child->Doc.SetModified(false);
      if (child->FileName.isEmpty()) child->Doc.SetFileName(u"x"_s);
      if (auto* play = dynamic_cast<frmPlay*>(child)) play->SaveSession = true;
    }
  window.reset();
  mdlMain::AccessMode = mdlMain::Mode::User;
}

}  // namespace brivel
