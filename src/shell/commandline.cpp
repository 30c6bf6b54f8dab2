/*
 * Runs the program as a command-line tool: parses the arguments, carries out the one command they
 * name and returns an exit code. Run refuses options that do not fit together before a command
 * starts, then builds the kind of application object the command needs and passes on the file
 * names. check, exportTo, diagram and report read their base through load, while importFrom fills
 * a new one from a foreign format. Failures end in fail or badUse, which print the reason on the
 * error stream and hand back the code to return, so standard output carries only results, help and
 * the version.
 */
#include "shell/commandline.h"

#include "consult/engine/consultation.h"
#include "consult/engine/report.h"
#include "consult/engine/sessionfile.h"
#include "consult/reportprint.h"
#include "diagram/diagramexport.h"
#include "diagram/diagramscene.h"
#include "diagram/layout/diagramgraph.h"
#include "diagram/layout/graphvizlayout.h"
#include "exchange/exchange.h"
#include "model/basecheck.h"
#include "model/companionfile.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "model/link.h"
#include "model/nodename.h"
#include "model/spell/spellcheck.h"
#include "platform/safesave.h"
#include "shell/historycommands.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QTextDocument>

#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel::commandline {

namespace {

// Adds the final newline only when the text lacks one, so a block of finished rows gets no blank
// line after it, while an empty text still prints one. The bytes are UTF-8 whatever the locale.
void say(FILE* to, const QString& text) {
  const QByteArray bytes = (text.endsWith(u'\n') ? text : text + u'\n').toUtf8();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
}
// Returns the code it was given, so a caller can report and leave in one statement.
int fail(int code, const QString& text) {
  say(stderr, u"brivel: "_s + text);
  return code;
}
int badUse(const QString& text) { return fail(BadUse, text + u"\nПодробнее: brivel --help"_s); }
// An output never replaces an input, whatever name or link leads to it.
int sameFile(const QString& out, const QString& in) {
  // Compares nothing itself: callers come here once SafeSave::SameFile has said yes. The output is
  // named first, then the input.
  return badUse(
      u"выходной файл \"%1\" — это входной файл \"%2\": он был бы заменён."_s.arg(out, in));
}

// A .bz read whole; the reason on failure.
std::unique_ptr<Emmulator> load(const QString& path, QString* why) {
  // The root link is made before the file is read; callers then take Links.Item(1) as the root.
  auto know = std::make_unique<Emmulator>();
  know->CreateRootLink();
  const FileResult read = LoadKnowFile(*know, path);
  // `why` is written only on this path, and never left empty, so callers read it only after a null
  // result.
  if (!read.ok) {
    *why =
        u"\"%1\": "_s.arg(path) + (read.message.isEmpty() ? u"файл не прочитан."_s : read.message);
    return nullptr;
  }
  // The extras beside it go where the base goes (an export); a damaged
  // companion leaves the base as it is and is said on the error stream.
  if (const FileResult extras = LoadCompanion(*know, path); !extras.ok)
    say(stderr, u"brivel: "_s + extras.message);
  return know;
}

// Depths of the nodes met so far: each node is counted once, so naming every
// problem of a chain a million deep stays linear.
class Depths {
 public:
  // Climbs from the node until it meets an ancestor whose depth is known, or runs out of parents.
  // The keys are bare pointers, so the tree must stay alive and unchanged while this object is in
  // use.
  std::int64_t Of(const link& node) {
    std::vector<const link*> above;
    std::int64_t depth = -1;
    for (const link* n = &node; n; n = n->StandingParent()) {
      if (const auto known = known_.find(n); known != known_.end()) {
        depth = known->second;
        break;
      }
      above.push_back(n);
    }
    // Numbers the collected nodes from the top down. For a new chain root, A, B, `above` holds B,
    // A, root; starting from -1 they get 0, 1 and 2. A later C under A stops at A's 1 and gets 2.
    // A node already known leaves `above` empty and its stored depth is returned.
    for (auto n = above.rbegin(); n != above.rend(); ++n) known_.emplace(*n, ++depth);
    return depth;
  }

 private:
  std::unordered_map<const link*, std::int64_t> known_;
};

// A row a problem: the node by the end of its path, then the problem. With
// `spelling`, a row a misspelt word and node follows, by the base's and the
// user's own word lists and options.
int check(const QString& path, bool spelling) {
  QString why;
  std::shared_ptr<Dictionary> dictionary;
  // The dictionary comes before the base, so a missing one ends the command before a large file is
  // read.
  if (spelling && !(dictionary = Dictionary::Russian(&why))) return fail(BadUse, why);
  const auto know = load(path, &why);
  if (!know) return fail(BadUse, why);
  const link& root = *know->Links.Item(1);
  std::vector<BaseProblem> problems = CheckBase(root);
  // Spelling needs both word lists whole, since a lost list would turn accepted words into errors.
  // So the companion is read again here and a failure ends the command, where load only warns.
  if (spelling) {
    UserWordList user;
    if (const FileResult r = user.Reload(); !r.ok) return fail(BadUse, r.message);
    // The base's own words are in its companion.
    if (const FileResult r = LoadCompanion(*know, path); !r.ok) return fail(BadUse, r.message);
    MemoryWordList base;
    for (const QString& w : know->Extras.BaseWords()) base.Add(w);
    // The speller is given the addresses of both lists. They are declared before it, so they are
    // destroyed after it.
    Speller speller(dictionary);
    speller.SetOptions(LoadSpellOptions());
    speller.SetLists(&base, &user);
    std::vector<BaseProblem> words = CheckSpelling(TakeSpellSnapshot(root, speller));
    // Misspelt words are appended, so their rows follow the structural problems.
    problems.insert(problems.end(), words.begin(), words.end());
  }
  Depths depths;
  QString rows;
  for (const BaseProblem& p : problems) {
    // A problem refers to its node weakly. One whose node has gone gets no row, though it still
    // counts towards the exit code.
    const auto node = p.Node.lock();
    if (!node) continue;
    rows += BoundedPath(*node, depths.Of(*node)) + u": "_s + BaseProblemText(p.Kind);
    if (p.Kind == BaseProblemKind::Spelling) rows += u": «%1»"_s.arg(p.Word);
    rows += u'\n';
    // The shift binds first, so the limit is 65536 characters. Output goes out in blocks, which
    // bounds memory on a base with very many problems; the test comes after a finished row, so a
    // row is never split.
    if (rows.size() > 1 << 16) {
      say(stdout, rows);
      rows.clear();
    }
  }
  // Without this test a base with no problems would print a blank line.
  if (!rows.isEmpty()) say(stdout, rows);
  return problems.empty() ? Ok : ProblemsFound;
}

int exportTo(const QString& formatName, const QString& path, const QString& out) {
  // The format name is settled before the base is read, so a mistyped one fails at once.
  const auto format = ExchangeFormatNamed(formatName);
  if (!format)
    return badUse(
        u"неизвестный формат экспорта \"%1\": html, json, opml, md или csv."_s.arg(formatName));
  QString why;
  const auto know = load(path, &why);
  if (!know) return fail(BadUse, why);
  // From here a failure concerns the output, hence ProblemsFound; an input that cannot be read
  // gives BadUse. The help text promises scripts this distinction.
  const FileResult written = ExportFile(*know->Links.Item(1), *format, out, path);
  return written.ok ? Ok : fail(ProblemsFound, written.message);
}

int importFrom(const QString& formatName, const QString& path, const QString& out) {
  const auto format = ExchangeFormatNamed(formatName);
  // A format can be known and still serve only for export, so both tests are needed.
  if (!format || !Importable(*format))
    return badUse(u"неизвестный формат импорта \"%1\": json, opml, md или csv."_s.arg(formatName));
  Emmulator know;
  const FileResult read = ImportFile(*format, path, know);
  // Input marked unstorable counts as a problem found; any other failed read counts as a bad
  // input.
  if (!read.ok) return fail(read.unstorable ? ProblemsFound : BadUse, read.message);
  QString warning;
  const FileResult saved = SaveKnowFile(know, out, &warning);
  // A warning does not change the exit code: the file has been saved.
  if (saved.ok && !warning.isEmpty()) say(stderr, u"brivel: "_s + warning);
  return saved.ok ? Ok : fail(ProblemsFound, saved.message);
}

// The node at `path`, names from the top joined by "\"; the top's own name may
// be left out. nullptr when there is none.
const link* nodeAt(const link& root, const QString& path) {
  // Empty parts are kept, so a path ending in a backslash asks for a last child with an empty
  // name.
  QStringList names = path.split(u'\\');
  // With a root R, "R\A" and "A" both lead to A. A leading R is taken as the root even if a child
  // is also called R; that child is reached by "R\R".
  if (!names.isEmpty() && names.front() == root.Name && names.size() > 1) names.removeFirst();
  if (names.size() == 1 && names.front() == root.Name) return &root;
  const link* at = &root;
  for (const QString& name : names) {
    const link* next = nullptr;
    // Among children of the same name the first one wins, so a path cannot reach the later ones.
    for (const LinkPtr& child : at->Childs)
      if (child->Name == name) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

// What --diagram is asked for makes sense; the reason when not.
QString diagramUse(const QString& out, const QString& depthText, DiagramLimits& limits) {
  // With no depth given, `limits` keeps its defaults. "0", "2.5" and a number too large for an int
  // are all refused.
  if (!depthText.isEmpty()) {
    bool ok = false;
    limits.Depth = depthText.toInt(&ok);
    if (!ok || limits.Depth < 1) return u"--depth ждёт целое число не меньше 1."_s;
  }
  // Only what follows the last dot counts, in either case: "tree.PDF" passes, "tree.svg.bak" does
  // not.
  const QString suffix = QFileInfo(out).suffix().toLower();
  if (suffix != u"svg" && suffix != u"png" && suffix != u"pdf")
    return u"схему можно сохранить в файл .svg, .png или .pdf."_s;
  return QString();
}

int diagram(const QString& path, const QString& out, const DiagramLimits& limits,
            const QString& from) {
  QString why;
  const auto know = load(path, &why);
  if (!know) return fail(BadUse, why);
  const link& root = *know->Links.Item(1);
  // `top` points into the tree that `know` owns, so `know` must outlive the layout work below.
  const link* top = from.isEmpty() ? &root : nodeAt(root, from);
  if (!top) return badUse(u"в базе нет узла \"%1\"."_s.arg(from));
  const DiagramLayout layout = LayOutDiagram(BuildDiagramGraph(*top, {}, limits));
  if (!layout.Error.isEmpty()) return fail(ProblemsFound, layout.Error);
  QGraphicsScene scene;
  DrawDiagram(scene, layout);
  const FileResult written = ExportDiagram(layout, scene, out);
  return written.ok ? Ok : fail(ProblemsFound, written.message);
}

int report(const QString& sessionPath, const QString& out) {
  // Tested first because a base given in place of a session deserves a plainer message than a
  // failed read.
  if (QFileInfo(sessionPath).suffix().compare(u"bz"_s, Qt::CaseInsensitive) == 0)
    return badUse(
        u"--report строит отчёт по сессии: укажите файл сессии .ses, а не базу \"%1\"."_s.arg(
            sessionPath));
  SessionRecord record;
  const SessionReadStatus status = ReadSessionFile(sessionPath, record);
  // Only an unreadable session stops here; any other status is passed on to Restore with the
  // record.
  if (status == SessionReadStatus::Unreadable)
    return fail(BadUse, u"невозможно открыть файл сессии \"%1\"."_s.arg(sessionPath));
  QString why;
  // A relative base is beside the session, as the window finds it.
  const QString basePath = SessionKnowPath(record, sessionPath);
  // Run has compared the output only with the session file. The base's path is known only once the
  // session is read, so it gets its own comparison below, before anything is written.
  const auto know = load(basePath, &why);
  if (!know) return fail(BadUse, why);
  if (SafeSave::SameFile(basePath, out)) return sameFile(out, basePath);
  Consultation engine(*know);
  engine.SetFirst();
  engine.Restore(record, status);
  const auto document = ReportDocument(MakeReport(engine, QDateTime::currentDateTime()));
  const FileResult written = SaveReportPdf(*document, out);
  return written.ok ? Ok : fail(ProblemsFound, written.message);
}

// The first option given more than once; a second value would be dropped unseen.
QString repeated(const QCommandLineParser& parser, const QList<QCommandLineOption>& options) {
  // optionNames lists each occurrence as it was typed, so "-o a --output b" gives "o" and
  // "output". Both belong to one option, which counts 2 and is refused.
  const QStringList given = parser.optionNames();
  for (const QCommandLineOption& option : options) {
    const auto times = std::count_if(given.cbegin(), given.cend(), [&](const QString& name) {
      return option.names().contains(name);
    });
    if (times > 1)
      return u"параметр \"%1\" указан больше одного раза."_s.arg(option.names().back());
  }
  return QString();
}

}  // namespace

// Looks only at the first argument, so the list must begin after the program's name. A file name
// first, a lone "-" or an empty list gives false.
bool Wanted(const QStringList& arguments) {
  return !arguments.isEmpty() && arguments.front().startsWith(u'-') && arguments.front() != u"-";
}

QString HelpText() {
  return u"Использование:\n"
         u"  brivel [ФАЙЛ.bz | СЕССИЯ.ses]   консультация по базе знаний или восстановление "
         u"сессии\n"
         u"  brivel --check ФАЙЛ.bz [--spell] проверка базы: по строке на каждую проблему;\n"
         u"                                  с --spell и слова с ошибками в написании\n"
         u"  brivel --export ФОРМАТ ФАЙЛ.bz -o ВЫХОД\n"
         u"                                  экспорт: html (веб-страница консультации), json, "
         u"opml,\n"
         u"                                  md (список Markdown) или csv\n"
         u"  brivel --import ФОРМАТ ВХОД -o ФАЙЛ.bz\n"
         u"                                  импорт из json, opml, md или csv\n"
         u"  brivel --diagram ФАЙЛ.bz -o СХЕМА.svg|png|pdf [--depth N] [--from ПУТЬ]\n"
         u"                                  схема дерева: N уровней от узла ПУТЬ (имена через "
         u"\\)\n"
         u"  brivel --report СЕССИЯ.ses -o ОТЧЁТ.pdf\n"
         u"                                  отчёт о консультации в PDF\n"_s +
         HistoryHelpText() +
         u"  brivel --version                версия программы\n"
         u"  brivel --help                   эта справка\n"
         u"\n"
         u"Коды завершения: 0 — успешно, 1 — найдены проблемы, различия или конфликты\n"
         u"слияния, или файл не записан; 2 — неверный вызов или входной файл не прочитан.\n"_s;
}

int Run(int argc, char** argv) {
  QStringList arguments;
  // The program's name stays in front, because QCommandLineParser::parse skips the first item.
  // Using parse, not process, needs no application object yet and leaves the messages and exit
  // codes to this function.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  // Makes "-check" mean "--check"; by default Qt would read it as the short options c, h, e, c and
  // k.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption checkOption(u"check"_s);
  const QCommandLineOption spellOption(u"spell"_s);
  const QCommandLineOption exportOption(u"export"_s, QString(), u"ФОРМАТ"_s);
  const QCommandLineOption importOption(u"import"_s, QString(), u"ФОРМАТ"_s);
  const QCommandLineOption diagramOption(u"diagram"_s);
  const QCommandLineOption reportOption(u"report"_s);
  const QCommandLineOption diffOption(u"diff"_s), textOption(u"text"_s), mergeOption(u"merge"_s);
  const QCommandLineOption outputOption({u"o"_s, u"output"_s}, QString(), u"ВЫХОД"_s);
  const QCommandLineOption depthOption(u"depth"_s, QString(), u"N"_s);
  const QCommandLineOption fromOption(u"from"_s, QString(), u"ПУТЬ"_s);
  const QCommandLineOption versionOption(QStringList{u"v"_s, u"version"_s});
  const QCommandLineOption helpOption(QStringList{u"h"_s, u"help"_s, u"?"_s});
  const QList<QCommandLineOption> options{checkOption,   spellOption,   exportOption, importOption,
                                          diagramOption, reportOption,  outputOption, depthOption,
                                          fromOption,    versionOption, helpOption,   diffOption,
                                          textOption,    mergeOption};
  parser.addOptions(options);
  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    return badUse(unknown.isEmpty() ? u"у параметра не указано значение."_s
                                    : u"неизвестный параметр \"%1\"."_s.arg(unknown.front()));
  }

  // Comes before the counting below, which can then take each option as given once.
  if (const QString why = repeated(parser, options); !why.isEmpty()) return badUse(why);
  const bool alone = parser.optionNames().size() == 1 && parser.positionalArguments().isEmpty();
  if ((parser.isSet(helpOption) || parser.isSet(versionOption)) && !alone)
    return badUse(u"--help и --version указываются без других параметров."_s);
  if (parser.isSet(helpOption)) {
    say(stdout, HelpText());
    return Ok;
  }
  if (parser.isSet(versionOption)) {
    say(stdout, u"brivel "_s + QStringLiteral(BRIVEL_VERSION));
    return Ok;
  }
  const bool commands[] = {parser.isSet(checkOption),  parser.isSet(exportOption),
                           parser.isSet(importOption), parser.isSet(diagramOption),
                           parser.isSet(reportOption), parser.isSet(diffOption),
                           parser.isSet(textOption),   parser.isSet(mergeOption)};
  // Exactly one command may be set. Later code relies on this when it tests the commands in turn
  // and lets the last one go untested.
  if (std::count(std::begin(commands), std::end(commands), true) != 1)
    return badUse(
        u"укажите одну команду: --check, --export, --import, --diagram, --report, --diff, "
        u"--text или --merge."_s);
  // These commands branch off before the rule of one input file, since they receive the whole list
  // of files.
  if (parser.isSet(diffOption) || parser.isSet(textOption) || parser.isSet(mergeOption)) {
    if (parser.isSet(depthOption) || parser.isSet(fromOption))
      return badUse(u"--depth и --from относятся только к --diagram."_s);
    QCoreApplication app(argc, argv);
    const HistoryCommand command = parser.isSet(diffOption)   ? HistoryCommand::Diff
                                   : parser.isSet(textOption) ? HistoryCommand::Text
                                                              : HistoryCommand::Merge;
    // The value and the fact that -o was given are passed separately, so an empty value can be
    // told from no option.
    return RunHistoryCommand(command, parser.positionalArguments(), parser.value(outputOption),
                             parser.isSet(outputOption));
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() != 1) return badUse(u"укажите один входной файл."_s);
  const QString in = files.front();
  const QString out = parser.value(outputOption);
  const bool wantsOut = !parser.isSet(checkOption);
  // Catches a missing -o as well as one with an empty value.
  if (wantsOut && out.isEmpty()) return badUse(u"укажите выходной файл: -o ВЫХОД."_s);
  if (!wantsOut && parser.isSet(outputOption))
    return badUse(u"--check не пишет файлов: -o не нужен."_s);
  if (wantsOut && SafeSave::SameFile(in, out)) return sameFile(out, in);
  if (parser.isSet(spellOption) && !parser.isSet(checkOption))
    return badUse(u"--spell относится только к --check."_s);
  if ((parser.isSet(depthOption) || parser.isSet(fromOption)) && !parser.isSet(diagramOption))
    return badUse(u"--depth и --from относятся только к --diagram."_s);

  // Drawing needs the GUI's fonts and painters, never a display.
  DiagramLimits limits;
  if (parser.isSet(diagramOption))
    if (const QString why = diagramUse(out, parser.value(depthOption), limits); !why.isEmpty())
      return badUse(why);
  if (parser.isSet(diagramOption) || parser.isSet(reportOption)) {
    // Must precede the QApplication, which chooses its platform plugin while it is constructed. It
    // replaces any value the user has set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (parser.isSet(diagramOption)) return diagram(in, out, limits, parser.value(fromOption));
    return report(in, out);
  }
  // Qt allows one application object at a time; the branches above return, so this one never meets
  // another.
  QCoreApplication app(argc, argv);
  if (parser.isSet(checkOption)) return check(in, parser.isSet(spellOption));
  if (parser.isSet(exportOption)) return exportTo(parser.value(exportOption), in, out);
  // Only --import can be left here.
  return importFrom(parser.value(importOption), in, out);
}

}  // namespace brivel::commandline
