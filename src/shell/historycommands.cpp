/*
 * Compares, prints and merges bases for the command line. RunHistoryCommand checks the arguments
 * before any file is read; the chosen command then loads its inputs whole and writes results to
 * stdout, while errors go to stderr, so the output can be piped. An input that cannot be read ends
 * with BadUse, which keeps it apart from ProblemsFound, the code for differences, conflicts or a
 * merge that was not written.
 */
#include "shell/historycommands.h"

#include "history/engine/changetext.h"
#include "history/engine/flattree.h"
#include "history/engine/treediff.h"
#include "history/engine/treemerge.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "platform/safesave.h"
#include "shell/commandline.h"

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace brivel::commandline {

namespace {

// Output goes out in large pieces: a base of a million nodes is a million lines.
class Out {
 public:
  // Sends the last piece, which seldom reaches the size limit; the commands can return without
  // flushing.
  ~Out() { flush(); }
  void line(const QString& text) {
    buffer_ += text.toUtf8();
    buffer_ += '\n';
    // Tested after the whole line is appended, so a piece may exceed 65536 bytes but never splits
    // a line.
    if (buffer_.size() > (1 << 16)) flush();
  }
  void flush() {
    std::fwrite(buffer_.constData(), 1, std::size_t(buffer_.size()), stdout);
    buffer_.clear();
  }

 private:
  QByteArray buffer_;
};

int fail(int code, const QString& text) {
  const QByteArray bytes = (u"brivel: "_s + text + u'\n').toUtf8();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
  return code;
}
int badUse(const QString& text) { return fail(BadUse, text + u"\nПодробнее: brivel --help"_s); }

// A .bz read whole, or null with the reason told.
std::unique_ptr<Emmulator> load(const QString& path) {
  auto know = std::make_unique<Emmulator>();
  know->CreateRootLink();
  const FileResult read = LoadKnowFile(*know, path);
  if (!read.ok) {
    fail(BadUse, u"\"%1\": "_s.arg(path) +
                     (read.message.isEmpty() ? u"файл не прочитан."_s : read.message));
    return nullptr;
  }
  return know;
}

// Links count from 1, and item 1 is the root. The reference is valid only while `know` lives.
const link& rootOf(Emmulator& know) { return *know.Links.Item(1); }

int diff(const QString& pathA, const QString& pathB) {
  const auto a = load(pathA);
  if (!a) return BadUse;
  const auto b = load(pathB);
  if (!b) return BadUse;
  // The bases are declared before the flat trees and so are destroyed after them; the changes are
  // also put into words while both still exist.
  const FlatTree ta(rootOf(*a)), tb(rootOf(*b));
  const std::vector<NodeChange> changes = DiffTrees(ta, tb);
  Out out;
  for (const NodeChange& c : changes) out.line(ChangeLine(c, ta, tb));
  // Like the usual diff tools: 0 for equal bases, 1 for any difference.
  return changes.empty() ? Ok : ProblemsFound;
}

int text(const QString& path) {
  const auto know = load(path);
  if (!know) return BadUse;
  Out out;
  // Each line goes to the output as it is produced, so the text of a large base is never held
  // whole.
  BaseText(rootOf(*know), [&out](const QString& line) { out.line(line); });
  return Ok;
}

// Every input is read whole before anything is written, so OUT may be OURS
// (git's merge driver writes over %A).
int merge(const QString& basePath, const QString& oursPath, const QString& theirsPath,
          const QString& outPath) {
  const auto base = load(basePath);
  if (!base) return BadUse;
  const auto ours = load(oursPath);
  if (!ours) return BadUse;
  const auto theirs = load(theirsPath);
  if (!theirs) return BadUse;
  const MergeOutcome merged = MergeBases(*base, *ours, *theirs);
  Out out;
  for (const QString& line : merged.conflicts) out.line(line);
  out.flush();
  // Conflicts alone do not stop the writing; only a missing result does. The conflict lines have
  // been printed by then in either case.
  if (!merged.merged)
    return fail(ProblemsFound, u"слияние не записано: нашу версию нельзя сохранить."_s);
  const FileResult saved = SaveKnowFile(*merged.merged, outPath);
  if (!saved.ok) return fail(ProblemsFound, u"\"%1\": "_s.arg(outPath) + saved.message);
  // With two conflicts, for example, the merged base is in the output file and the code is still
  // 1, by which git marks the path as conflicted.
  return merged.conflicts.empty() ? Ok : ProblemsFound;
}

}  // namespace

// The number of files is checked before any is indexed. For a merge the output is compared with
// files[0] and files[2] only, so files[1] may be overwritten.
int RunHistoryCommand(HistoryCommand command, const QStringList& files, const QString& out,
                      bool outGiven) {
  switch (command) {
    case HistoryCommand::Diff:
      if (files.size() != 2) return badUse(u"--diff сравнивает два файла: --diff A.bz B.bz."_s);
      if (outGiven) return badUse(u"--diff пишет на стандартный вывод: -o не нужен."_s);
      return diff(files[0], files[1]);
    case HistoryCommand::Text:
      if (files.size() != 1) return badUse(u"укажите один входной файл."_s);
      if (outGiven) return badUse(u"--text пишет на стандартный вывод: -o не нужен."_s);
      return text(files[0]);
    case HistoryCommand::Merge:
      if (files.size() != 3)
        return badUse(u"--merge сливает три файла: --merge БАЗА НАШ ИХ -o ВЫХОД."_s);
      // Tests the name itself rather than outGiven, so an empty name after -o is refused too.
      if (out.isEmpty()) return badUse(u"укажите выходной файл: -o ВЫХОД."_s);
      // OUT may be OURS, as git asks; never the base or theirs.
      for (const QString& in : {files[0], files[2]})
        if (SafeSave::SameFile(in, out))
          return badUse(
              u"выходной файл \"%1\" — это входной файл \"%2\": он был бы заменён."_s.arg(out, in));
      return merge(files[0], files[1], files[2], out);
  }
  return BadUse;
}

QString HistoryHelpText() {
  return u"  brivel --diff A.bz B.bz         различия двух баз: по строке на изменение\n"
         u"  brivel --text ФАЙЛ.bz           база как текст, по строке на узел (для git)\n"
         u"  brivel --merge БАЗА НАШ ИХ -o ВЫХОД\n"
         u"                                  слияние трёх версий базы (драйвер слияния git)\n"_s;
}

}  // namespace brivel::commandline
