// Help through the platform's opener, with a stand-in opener on PATH.

#include "platform/widgets/helpviewer.h"

#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Runs ShowHelpFile against a shell script that plays xdg-open. SetUp points PATH at an empty bin
// folder in the temporary directory, so the only opener to be found there is one that opener() has
// written. show() waits for the outcome, and given() reads back the argument the script noted. A
// test that expects a program to run must therefore call opener() before show().
class HelpViewerTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    path_ = qgetenv("PATH");
    ASSERT_TRUE(QDir(tmp.path()).mkdir(u"bin"_s));
    qputenv("PATH", QFile::encodeName(tmp.file(u"bin"_s)));
    help = tmp.write(u"brivel.chm"_s, "ITSF");
  }
  void TearDown() override { qputenv("PATH", path_); }

  // An opener that notes what it was given and exits with `code`.
  void opener(int code) {
    const QString script =
        tmp.write(u"bin/xdg-open"_s, "#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/given\"\nexit " +
                                         QByteArray::number(code) + "\n");
    ASSERT_TRUE(
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }

  std::optional<HelpOutcome> show(const QString& file) {
    std::optional<HelpOutcome> outcome;
    // Declared after outcome and so destroyed before it: if the wait times out, the context goes
    // while the variable the callback writes to still exists.
    QObject context;
    ShowHelpFile(file, &context, [&](HelpOutcome o) { outcome = o; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    return outcome;
  }

  QString given() const { return QString::fromUtf8(readBytes(tmp.file(u"bin/given"_s))); }

  QString help;
  QByteArray path_;
};

TEST_F(HelpViewerTest, TheOpenersExitCodeDecides) {
  opener(0);
  EXPECT_EQ(show(help), HelpOutcome::Shown);
  EXPECT_EQ(given(), help);

  opener(3);  // xdg-open: no program for this kind of file
  EXPECT_EQ(show(help), HelpOutcome::NotShown);
}

TEST_F(HelpViewerTest, NoOpenerIsNotShown) { EXPECT_EQ(show(help), HelpOutcome::NotShown); }

TEST_F(HelpViewerTest, AMissingFileIsToldAtOnceAndNoOpenerRuns) {
  opener(0);
  std::optional<HelpOutcome> outcome;
  QObject context;
  // A missing file, a folder and an empty name all count as Missing. No event loop runs between
  // the call and the check, so the answer has to come before ShowHelpFile returns.
  for (const QString& file : {tmp.file(u"absent.chm"_s), tmp.path(), QString()}) {
    outcome.reset();
    ShowHelpFile(file, &context, [&](HelpOutcome o) { outcome = o; });
    EXPECT_EQ(outcome, HelpOutcome::Missing) << file.toStdString();
  }
  EXPECT_FALSE(QFile::exists(tmp.file(u"bin/given"_s)));
}

TEST_F(HelpViewerTest, NothingIsToldOnceTheContextHasGone) {
  opener(3);
  bool told = false;
  auto context = std::make_unique<QObject>();
  ShowHelpFile(help, context.get(), [&](HelpOutcome) { told = true; });
  context.reset();  // ends the opener, which answers while it goes
  // Gives a queued answer its chance to arrive; without this, told could be false merely because
  // nothing had been delivered yet.
  QCoreApplication::processEvents();
  EXPECT_FALSE(told);
}

}  // namespace
}  // namespace brivel
