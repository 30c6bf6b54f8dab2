/*
 * Maps the exchange formats to their names and dialog filters, and carries a base out to a device
 * or file and back in. ExportFile wraps ExportBase in a SafeSave, so the order there is begin,
 * write, then commit on success or cancel on failure. ImportFile opens the file, puts a
 * WatchedDevice in front of it when the caller passes a watch, and hands either device to
 * ImportBase. ImportBase runs the format's reader over a TreeBuilder and finishes the tree only if
 * the reader succeeded. Results travel back as a FileResult whose text is ready to show.
 */
#include "exchange/exchange.h"

#include "exchange/formats.h"
#include "exchange/treebuilder.h"
#include "exchange/watcheddevice.h"
#include "model/emmulator.h"
#include "platform/safesave.h"
#include "platform/textstream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

struct Named {
  ExchangeFormat format;
  QStringView name;
  QStringView filter;
};
// The single table behind both lookups below: a format without a row here has no name and gets an
// empty filter.
constexpr Named kFormats[] = {
    {ExchangeFormat::Html, u"html", u"Веб-страница консультации (*.html)|*.html"},
    {ExchangeFormat::Json, u"json", u"JSON (*.json)|*.json"},
    {ExchangeFormat::Opml, u"opml", u"OPML (*.opml)|*.opml"},
    {ExchangeFormat::Markdown, u"md", u"Список Markdown (*.md)|*.md"},
    {ExchangeFormat::Csv, u"csv", u"Таблица CSV (*.csv)|*.csv"},
};

}  // namespace

// Case does not matter, so "JSON" and "json" both give Json; a name outside the table gives
// nullopt.
std::optional<ExchangeFormat> ExchangeFormatNamed(QStringView name) {
  for (const Named& f : kFormats)
    if (name.compare(f.name, Qt::CaseInsensitive) == 0) return f.format;
  return std::nullopt;
}

QString ExchangeFilter(ExchangeFormat format) {
  for (const Named& f : kFormats)
    if (f.format == format) return f.filter.toString();
  return QString();
}

bool Importable(ExchangeFormat format) { return format != ExchangeFormat::Html; }

FileResult WriteFailed() {
  return {false,
          u"Невозможно экспортировать базу знаний: ошибка записи (возможно, диск заполнен)."_s};
}

FileResult ExportBase(const link& root, ExchangeFormat format, QIODevice* device) {
  switch (format) {
    case ExchangeFormat::Html:
      return WriteHtmlPage(root, device);
    case ExchangeFormat::Json:
      return WriteJson(root, device);
    case ExchangeFormat::Opml:
      return WriteOpml(root, device);
    case ExchangeFormat::Markdown:
      return WriteMarkdown(root, device);
    case ExchangeFormat::Csv:
      return WriteCsv(root, device);
  }
  // Reached only by a value that is none of the enumerators.
  return WriteFailed();
}

FileResult ExportFile(const link& root, ExchangeFormat format, const QString& path,
                      const QString& input) {
  const QString where = u"Невозможно экспортировать базу знаний в файл \""_s +
                        QDir::toNativeSeparators(path) + u"\".\n"_s;
  SafeSave file(path, input.isEmpty() ? QStringList() : QStringList{input});
  if (!file.begin()) return {false, where + file.reason()};
  FileResult result = ExportBase(root, format, &file);
  if (!result.ok) {
    // Cancelled before the reason is chosen, so a failed export never gets as far as commit.
    file.cancel();
    // A write the file refused says why; the writer's own text only that it failed.
    if (file.failure() != SafeSave::Failure::None) return {false, where + file.reason()};
    return result;
  }
  // A writer that succeeded is not enough: the commit can still fail, and then its reason is what
  // the caller gets.
  if (!file.commit()) return {false, where + file.reason()};
  return result;
}

FileResult ImportBase(ExchangeFormat format, QIODevice* device, Emmulator& know) {
  TreeBuilder tree(know);
  FileResult read;
  switch (format) {
    case ExchangeFormat::Json:
      read = ReadJson(device, tree);
      break;
    case ExchangeFormat::Opml:
      read = ReadOpml(device, tree);
      break;
    case ExchangeFormat::Markdown:
      read = ReadMarkdown(device, tree);
      break;
    case ExchangeFormat::Csv:
      read = ReadCsv(device, tree);
      break;
    case ExchangeFormat::Html:
      read = {false, u"Веб-страницу консультации нельзя импортировать."_s};
      break;
  }
  // A reader's failure is returned as it is; after a good read, Finish has the last word on
  // whether the import succeeded.
  return read.ok ? tree.Finish() : read;
}

QString ImportStoppedMessage() { return u"Импорт базы знаний прерван."_s; }

FileResult ImportFile(ExchangeFormat format, const QString& path, Emmulator& know,
                      ImportWatch* watch) {
  OpenStatus status = OpenStatus::Unreadable;
  const std::unique_ptr<QFile> file = OpenRegularFile(path, &status);
  if (!file)
    return {false, u"Невозможно импортировать базу знаний: файл \""_s +
                       QDir::toNativeSeparators(path) +
                       (status == OpenStatus::NotRegular ? u"\" не является обычным файлом."_s
                                                         : u"\" не найден или недоступен."_s)};
  if (!watch) return ImportBase(format, file.get(), know);
  WatchedDevice device(*file, *watch);
  FileResult read = ImportBase(format, &device, know);
  // Checked however the read ended. A stop makes the reader fail with an error of its own, which
  // this message replaces, and a stop set after the last read still discards the finished tree.
  if (watch->stop) {
    know.Links.Clear();
    read = {false, ImportStoppedMessage()};
  }
  return read;
}

}  // namespace brivel
