// Every writer of the program (knowledge base, session, report PDF, diagram
// SVG, PNG and PDF, the exports) over one table of places that cannot take the file: the
// old file stays byte for byte, nothing is left behind, a node that is no
// regular file stays what it was, and the user reads why in Russian.

#include "consult/engine/report.h"
#include "consult/engine/sessionfile.h"
#include "consult/reportprint.h"
#include "diagram/diagramexport.h"
#include "diagram/diagramscene.h"
#include "diagram/layout/diagramgraph.h"
#include "diagram/layout/graphvizlayout.h"
#include "exchange/exchange.h"
#include "model/companionfile.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "model/link.h"
#include "platform/textstream.h"
#include "support/child.h"
#include "support/filesizelimit.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// One way of saving, brought to a common form so that each test can loop over them all. The ending
// of the name matters: the three diagram writers make the same call, and only the path tells SVG,
// PNG and PDF apart.
struct Writer {
  const char* name;
  QString file;  // the name it is saved under
  std::function<FileResult(const QString&)> save;
};

// The things written, made once: large enough to outgrow a few pages of disk.
class Writers : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    know.CreateRootLink();
    LinkPtr node = know.Links.Item(1);
    node->Name = u"База"_s;
    for (int i = 0; i < 40; ++i) {
      node = know.CreateSubLink(node, u"Узел %1"_s.arg(i));
      node->Question = u"Вопрос номер %1, длинный: %2"_s.arg(i).arg(QString(300, u'ж'));
    }
    for (int i = 0; i < 2000; ++i) session.Path << u"Ответ %1"_s.arg(i);
    session.KnowFileName = u"база.bz"_s;
    ConsultationReport report;
    report.Title = u"База"_s;
    for (int i = 0; i < 300; ++i) report.Answers.push_back({u"Вопрос %1?"_s.arg(i), u"Да"_s});
    document = ReportDocument(report);
    layout = LayOutDiagram(BuildDiagramGraph(*know.Links.Item(1), {}));
    ASSERT_TRUE(layout.Error.isEmpty());
    DrawDiagram(scene, layout);
    writers = {
        {"knowledge base", u"kb.bz"_s, [this](const QString& p) { return SaveKnowFile(know, p); }},
        {"knowledge base with extras", u"x.bz"_s,
         [this](const QString& p) {
           know.Extras.Set(*know.Links.Item(1), {u"заметка"_s, u"пояснение"_s, {}});
           const FileResult result = SaveKnowFile(know, p);
           know.Extras.Clear();
           return result;
         }},
        {"session", u"s.ses"_s, [this](const QString& p) { return SaveSessionFile(session, p); }},
        {"report PDF", u"r.pdf"_s,
         [this](const QString& p) { return SaveReportPdf(*document, p); }},
        {"diagram SVG", u"d.svg"_s,
         [this](const QString& p) { return ExportDiagram(layout, scene, p); }},
        {"diagram PNG", u"d.png"_s,
         [this](const QString& p) { return ExportDiagram(layout, scene, p); }},
        {"diagram PDF", u"d.pdf"_s,
         [this](const QString& p) { return ExportDiagram(layout, scene, p); }},
        {"web page", u"w.html"_s,
         [this](const QString& p) {
           return ExportFile(*know.Links.Item(1), ExchangeFormat::Html, p);
         }},
        {"JSON export", u"e.json"_s,
         [this](const QString& p) {
           return ExportFile(*know.Links.Item(1), ExchangeFormat::Json, p);
         }},
    };
  }

  // What a writer produces, saved where nothing stands in its way.
  QByteArray written(const Writer& w) {
    // The prefix keeps this copy apart from the files under test and leaves the ending, which
    // picks the format, as it was.
    const QString path = tmp.file(u"free-"_s + w.file);
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(w.save(path).ok) << w.name;
    return readBytes(path);
  }

  Emmulator know;
  SessionRecord session;
  std::unique_ptr<QTextDocument> document;
  DiagramLayout layout;
  QGraphicsScene scene;
  std::vector<Writer> writers;
};

// Compared byte for byte after each refused save; a truncated or partly written file counts as
// replaced.
const QByteArray kOld = "the old file\r\n";

// These four share one signature so that a Place can point to them. trySave also compares the
// pointer with isFile.
bool isFifo(const struct stat& s) { return S_ISFIFO(s.st_mode); }
bool isFolder(const struct stat& s) { return S_ISDIR(s.st_mode); }
bool isDevice(const struct stat& s) { return S_ISCHR(s.st_mode); }
bool isFile(const struct stat& s) { return S_ISREG(s.st_mode); }

// In a child: saves over the old file kOld and reports "ok|message|old kept|files".
QByteArray saveOver(const Writer& w, const QString& folder, const std::function<void()>& before) {
  const QString path = folder + u'/' + w.file;
  // Runs in the child, just before the save: the small disk is set up from here, after it has been
  // mounted.
  before();
  const FileResult result = w.save(path);
  // Hidden files are listed too, since a temporary file may begin with a dot. The filler belongs
  // to the test and is taken out.
  QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  files.removeAll(u"filler"_s);
  // A refusal that keeps everything reads like "0|message|kept|kb.bz". The result crosses a
  // process border, so it is plain bytes.
  return QByteArray(result.ok ? "1" : "0") + '|' + result.message.toUtf8() + '|' +
         (readBytes(path) == kOld ? "kept" : "replaced") + '|' + files.join(u',').toUtf8();
}

void expectRefused(const QByteArray& outcome, const Writer& w, const QString& reason) {
  const QList<QByteArray> parts = outcome.split('|');
  // A message with a bar in it would shift the parts, so the count is checked before they are
  // read. The failure leaves only this function, and the caller goes on with its next case.
  ASSERT_EQ(parts.size(), 4) << outcome.toStdString();
  EXPECT_EQ(parts[0], "0") << "reported success";
  const QString message = QString::fromUtf8(parts[1]);
  EXPECT_TRUE(message.contains(reason)) << message.toStdString();
  // Catches an English "Unknown error" passed on to the user in place of a reason.
  EXPECT_FALSE(message.contains(u"Unknown"_s)) << message.toStdString();
  EXPECT_EQ(parts[2], "kept");
  // The old file must be the only one: a leftover would add a second name after a comma, a lost
  // file would leave this empty.
  EXPECT_EQ(parts[3], w.file.toUtf8()) << "a file left behind";
}

TEST_F(Writers, AFullDiskOrAFileSizeLimitKeepsTheOldFile) {
  const QString mount = tmp.file(u"disk"_s);
  ASSERT_TRUE(QDir().mkpath(mount));
  bool mounted = true;
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    const qint64 size = written(w).size();
    // Makes the three amounts below distinct and each too small. For a file of 10,000 bytes they
    // are 0, 4096 and 9,999, so the last case fails just at the end of the writing.
    ASSERT_GT(size, 8192);
    for (const qint64 left : {qint64(0), qint64(4096), size - 1}) {
      SCOPED_TRACE(left);
      // The disk has room for several copies, 105,536 bytes for a file of 10,000, so that FillDisk
      // decides how much is left.
      const SmallDiskRun run = RunOnSmallDisk(mount, 4 * size + 65536, [&] {
        return saveOver(w, mount, [&] {
          // The old file goes in first, as a full disk would have no room for it.
          writeBytes(mount + u'/' + w.file, kOld);
          FillDisk(mount, left);
        });
      });
      mounted = mounted && run.mounted;
      // Gives up only the disk cases of this writer. The size limits below need no mount and are
      // still tried, and the skip is reported at the end.
      if (!run.mounted) break;
      ASSERT_TRUE(run.out) << "the child did not finish";
      expectRefused(*run.out, w, u"диск заполнен"_s);
    }
    for (const qint64 limit : {qint64(0), qint64(1000), size - 1}) {
      SCOPED_TRACE(limit);
      const QString folder = tmp.file(u"limit"_s);
      // Emptied for each limit, because a leftover of an earlier case would show up in the list of
      // files.
      QDir(folder).removeRecursively();
      ASSERT_TRUE(QDir().mkpath(folder));
      // Written by the parent, outside the limit, which would otherwise stop the old file too.
      // That is why saveOver gets an empty step.
      writeBytes(folder + u'/' + w.file, kOld);
      const std::optional<QByteArray> out =
          RunWithFileSizeLimit(limit, [&] { return saveOver(w, folder, [] {}); });
      ASSERT_TRUE(out) << "the child did not finish";
      expectRefused(*out, w, u"больше наибольшего допустимого размера"_s);
    }
  }
  if (!mounted) GTEST_SKIP() << "no small disk can be mounted here";
}

TEST_F(Writers, AReadOnlyMountIsReported) {
  const QString mount = tmp.file(u"disk"_s);
  ASSERT_TRUE(QDir().mkpath(mount));
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    // One mebibyte holds more than the old file needs, and the message is checked, so a refusal
    // for lack of space would not pass for a read-only one.
    const SmallDiskRun run = RunOnSmallDisk(mount, 1 << 20, [&] {
      return saveOver(w, mount, [&] {
        // Must come before the remount, after which nothing can be written here.
        writeBytes(mount + u'/' + w.file, kOld);
        RemountReadOnly(mount);
      });
    });
    if (!run.mounted) GTEST_SKIP() << "no small disk can be mounted here";
    ASSERT_TRUE(run.out) << "the child did not finish";
    expectRefused(*run.out, w, u"Диск доступен только для чтения."_s);
  }
}

// A spot that cannot take a file. make gets the full path to save to and may change the path
// itself or the folder around it; reason is a text that the message must contain.
struct Place {
  const char* what;
  std::function<bool(const QString&)> make;  // false: cannot be made here
  QString reason;
  bool (*stillThere)(const struct stat&);  // nullptr: nothing stands there
  bool denied = false;  // a lack of access: root is never refused, so as another user
};

// Makes the place and saves onto it; what went wrong, empty when nothing did.
QByteArray trySave(const Writer& w, const Place& p, const QString& path) {
  // The test compares with this exact text to tell a place it must skip from a fault, so both have
  // to change together.
  if (!p.make(path)) return "cannot be made";
  const QDir folder = QFileInfo(path).absoluteDir();
  const auto entries = [&folder] {
    // System is needed to list FIFOs, device nodes and broken links, Hidden to catch temporary
    // files with a leading dot.
    return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  };
  const QStringList before = entries();
  const FileResult result = w.save(path);
  // Faults are gathered as text and not asserted, because this may run in a child process, whose
  // test failures would not reach the parent.
  QByteArray wrong;
  if (result.ok) wrong += "reported success; ";
  if (!result.message.contains(p.reason)) wrong += "told: " + result.message.toUtf8() + "; ";
  if (entries() != before) wrong += "a file left behind; ";
  // stat follows links, so for the link to a FIFO it looks at the FIFO behind it.
  struct stat st;
  if (p.stillThere && (::stat(QFile::encodeName(path).constData(), &st) != 0 || !p.stillThere(st)))
    wrong += "the node was replaced; ";
  // Only the regular file is read back. Opening a FIFO for reading could wait for a writer that
  // never comes.
  if (p.stillThere == isFile && readBytes(path) != kOld) wrong += "the file was changed; ";
  return wrong;
}

// A node that is not a regular file is refused and stays what it was.
TEST_F(Writers, WhatIsNoRegularFileIsRefusedAndKept) {
  const std::vector<Place> places = {
      {"a FIFO",
       [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
       u"Это не имя файла."_s, isFifo},
      {"a folder", [](const QString& p) { return QDir().mkpath(p); }, u"Это не имя файла."_s,
       isFolder},
      // A device node of our own, as /dev/null: a save onto the real one could replace it.
      {"a device",
       [](const QString& p) {
         // Making a device node usually needs root; without it mknod fails and the place is
         // skipped.
         return ::mknod(QFile::encodeName(p).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       },
       u"Это не имя файла."_s, isDevice},
      {"a link to a FIFO",
       [](const QString& p) {
         // The target lies in the same folder and is made before the first listing, so it does not
         // count as left behind.
         const QString fifo = p + u".target"_s;
         return ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 && QFile::link(fifo, p);
       },
       u"Это не имя файла."_s, isFifo},
      {"a vanished folder",
       [](const QString& p) {
         const QString folder = QFileInfo(p).absolutePath();
         // Works only because the folder is still empty and belongs to this one case.
         return QDir().rmdir(folder);
       },
       u"Папка не найдена."_s, nullptr},
      {"a read-only folder",
       [](const QString& p) {
         return ::chmod(QFile::encodeName(QFileInfo(p).absolutePath()).constData(), 0555) == 0;
       },
       u"Нет доступа к файлу или папке."_s, nullptr, true},
      {"a read-only file",
       [](const QString& p) {
         // The contents go in before the write permission is taken away.
         return writeBytes(p, kOld) && ::chmod(QFile::encodeName(p).constData(), 0444) == 0;
       },
       u"Нет доступа к файлу или папке."_s, isFile, true},
  };
  const bool root = ::geteuid() == 0;
  // As root, the denied places are made and tried as "nobody", in folders of its own.
  if (root) ::chmod(QFile::encodeName(tmp.path()).constData(), 0755);
  QStringList skipped;
  for (const Writer& w : writers) {
    EXPECT_FALSE(w.save(QString()).ok) << w.name << " without a name";
    for (std::size_t i = 0; i < places.size(); ++i) {
      const Place& p = places[i];
      SCOPED_TRACE(std::string(w.name) + " onto " + p.what);
      // A folder for each pair of place and writer, such as "place0-kb.bz", so that removing it or
      // changing its rights touches no other case.
      const QString folder = tmp.file(u"place%1-"_s.arg(i) + w.file);
      ASSERT_TRUE(QDir().mkpath(folder));
      const QString path = folder + u'/' + w.file;
      std::optional<QByteArray> wrong;
      if (p.denied && root) {
        // Handed over while still root: the child makes the place itself as this user and needs to
        // own the folder to write in it and change its rights.
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        wrong = RunAsNobody([&] { return trySave(w, p, path); });
      } else {
        wrong = trySave(w, p, path);
      }
      ASSERT_TRUE(wrong.has_value()) << "the child did not finish";
      // The remaining places are still tried, and the test is marked as skipped only after all of
      // them.
      if (*wrong == "cannot be made") {
        skipped << QString::fromLatin1(p.what);
        continue;
      }
      // An empty text means no fault; otherwise the comparison prints the whole list.
      EXPECT_EQ(*wrong, QByteArray());
    }
  }
  // A place that cannot be made is noted once for each writer.
  skipped.removeDuplicates();
  if (!skipped.isEmpty())
    GTEST_SKIP() << "cannot be made here: " << skipped.join(u", "_s).toStdString();
}

// A link to a regular file is saved through: the file is replaced, the link stays.
TEST_F(Writers, ALinkToAFileStaysALink) {
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    const QString real = tmp.write(u"real-"_s + w.file, kOld);
    const QString link = tmp.file(u"link-"_s + w.file);
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(w.save(link).ok);
    // Renaming a finished file onto the link's own name would put a regular file in its place.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_NE(readBytes(real), kOld);
    // A file that was only truncated would also differ from the old one, so it must hold something
    // too.
    EXPECT_FALSE(readBytes(real).isEmpty());
  }
}

// An export onto the base it is made from, by any name, is refused before a
// byte is written.
TEST_F(Writers, AnExportOntoItsOwnBaseIsRefused) {
  const QString base = tmp.file(u"own.bz"_s);
  ASSERT_TRUE(SaveKnowFile(know, base).ok);
  const QByteArray bytes = readBytes(base);
  const QString hard = tmp.file(u"hard.html"_s);
  ASSERT_EQ(::link(QFile::encodeName(base).constData(), QFile::encodeName(hard).constData()), 0);
  for (const ExchangeFormat format :
       {ExchangeFormat::Html, ExchangeFormat::Json, ExchangeFormat::Opml, ExchangeFormat::Markdown,
        ExchangeFormat::Csv}) {
    for (const QString& out : {base, hard}) {
      SCOPED_TRACE(out.toStdString());
      const FileResult result = ExportFile(*know.Links.Item(1), format, out, base);
      EXPECT_FALSE(result.ok);
      EXPECT_TRUE(result.message.contains(u"Это исходный файл"_s)) << result.message.toStdString();
      EXPECT_EQ(readBytes(base), bytes);
    }
  }
}

// What the base's writer accepts its reader takes back: a record as long as
// the reader's line is saved, read and imported; one character more is
// refused by the save and by the import, naming the node, with nothing written.
TEST_F(Writers, ARecordAtTheLineLimitRoundTripsAndOneMoreIsRefused) {
  Emmulator big;
  big.CreateRootLink();
  const LinkPtr root = big.Links.Item(1);
  root->Name = u"База"_s;
  const LinkPtr node = big.CreateSubLink(root, u"Узел"_s);
  node->Question = u"?"_s;
  const LinkPtr leaf = big.CreateSubLink(node, u"Лист"_s);
  big.CreateSubLink(node, u"Другой"_s);
  // "Лист|Узел|<question>|" is the line.
  const qsizetype atLimit = kMaxLineChars - leaf->Name.size() - node->Name.size() - 3;
  const QString kept = tmp.write(u"kept.bz"_s, kOld);
  for (const qsizetype extra : {0, 1}) {
    SCOPED_TRACE(extra);
    leaf->Question = QString(atLimit + extra, u'в');
    const FileResult saved = SaveKnowFile(big, kept);
    // The same text through the import: CSV rows of the path, name, question, password.
    QByteArray csv = "path,name,question,password\r\n1,База,,\r\n1.1,Узел,?,\r\n1.1.1,Лист,";
    csv += leaf->Question.toUtf8() + ",\r\n1.1.2,Другой,,\r\n";
    const QString in = tmp.write(u"in.csv"_s, csv);
    csv.clear();
    Emmulator imported;
    const FileResult read = ImportFile(ExchangeFormat::Csv, in, imported);
    if (extra == 0) {
      ASSERT_TRUE(saved.ok) << saved.message.toStdString();
      Emmulator back;
      back.CreateRootLink();
      ASSERT_TRUE(LoadKnowFile(back, kept).ok);
      EXPECT_EQ(back.GetRootLink()->GetAllChildCount(), 4);
      EXPECT_EQ(back.Links.Item(1)->Childs.Item(1)->Childs.Item(1)->Question, leaf->Question);
      ASSERT_TRUE(read.ok) << read.message.toStdString();
      const QString again = tmp.file(u"again.bz"_s);
      ASSERT_TRUE(SaveKnowFile(imported, again).ok);
      EXPECT_EQ(readBytes(again), readBytes(kept));
      QFile::remove(again);
      writeBytes(kept, kOld);
    } else {
      EXPECT_FALSE(saved.ok);
      EXPECT_TRUE(saved.unstorable);
      const QString why =
          u"узел «База → Узел → Лист» слишком длинный: имя, имя родителя, вопрос и пароль "
          u"вместе длиннее 33\u00A0554\u00A0429 знаков; сократите вопрос."_s;
      EXPECT_EQ(saved.message, u"Невозможно сохранить базу знаний: "_s + why);
      EXPECT_EQ(readBytes(kept), kOld);
      EXPECT_FALSE(read.ok);
      EXPECT_EQ(read.message, u"Невозможно импортировать базу знаний: "_s + why);
    }
    QFile::remove(in);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kept.bz"_s});
  }
}

// A base and its companion are written as a pair: killed at any step, or
// failing to write the companion, the pair read back is the old one or the
// new one, never the old base with the new extras or the other way round.
TEST_F(Writers, ABaseAndItsCompanionNeverReadBackAsAMix) {
  const QString path = tmp.file(u"pair.bz"_s);
  const LinkPtr top = know.Links.Item(1);
  const auto saveWith = [&](const QString& name, const QString& note) {
    top->Name = name;
    know.Extras.Set(*top->Childs.Item(1), {note, {}, {}});
    return SaveKnowFile(know, path);
  };
  // What is on disk as a pair: the root's name and the note read with it.
  const auto pairOnDisk = [&] {
    Emmulator back;
    back.CreateRootLink();
    EXPECT_TRUE(LoadKnowFile(back, path).ok);
    EXPECT_TRUE(LoadCompanion(back, path).ok);
    const LinkPtr r = back.Links.Item(1);
    return r->Name + u'|' + back.Extras.Of(*r->Childs.Item(1)).Note;
  };
  for (const PairedSaveStep step : {PairedSaveStep::BaseWritten, PairedSaveStep::CompanionCommitted,
                                    PairedSaveStep::BaseCommitted}) {
    SCOPED_TRACE(int(step));
    ASSERT_TRUE(saveWith(u"Старая"_s, u"старая заметка"_s).ok);
    const std::optional<ChildOutcome> killed =
        ForkChild([] { return 0; },
                  [&] {
                    PairedSaveProbe = [step](PairedSaveStep at) {
                      if (at == step) ::_exit(42);
                      return true;
                    };
                    saveWith(u"Новая"_s, u"новая заметка"_s);
                    return QByteArray();
                  });
    ASSERT_TRUE(killed);
    ASSERT_EQ(killed->exit, 42);
    const QString expected = step == PairedSaveStep::BaseCommitted ? u"Новая|новая заметка"_s
                                                                   : u"Старая|старая заметка"_s;
    EXPECT_EQ(pairOnDisk(), expected);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"pair.bz"_s, u"pair.bz.extras"_s}));
  }
  // The companion cannot be written: the old pair stays, the base stays modified.
  ASSERT_TRUE(saveWith(u"Старая"_s, u"старая заметка"_s).ok);
  const QByteArray companion = readBytes(CompanionPath(path));
  ASSERT_TRUE(QFile::remove(CompanionPath(path)));
  ASSERT_TRUE(QDir().mkpath(CompanionPath(path)));
  const FileResult failed = saveWith(u"Новая"_s, u"новая заметка"_s);
  EXPECT_FALSE(failed.ok);
  EXPECT_TRUE(failed.message.contains(u"Это не имя файла."_s)) << failed.message.toStdString();
  EXPECT_TRUE(know.Change);
  ASSERT_TRUE(QDir().rmdir(CompanionPath(path)));
  ASSERT_TRUE(writeBytes(CompanionPath(path), companion));
  EXPECT_EQ(pairOnDisk(), u"Старая|старая заметка"_s);
  know.Extras.Clear();
  top->Name = u"База"_s;
}

}  // namespace
}  // namespace brivel
