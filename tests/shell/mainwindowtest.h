#pragma once
// A shown main window for a test, in a given mode; at the end its windows go
// without a prompt and the mode is User again.

#include "shell/mdi.h"
#include "shell/mdlmain.h"
#include "support/testfiles.h"

#include <memory>

namespace brivel {

class MainWindowTest : public TempDirTest {
 protected:
  explicit MainWindowTest(mdlMain::Mode mode) : mode_(mode) {}
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<MDI> window;

 private:
  mdlMain::Mode mode_;
};

}  // namespace brivel
