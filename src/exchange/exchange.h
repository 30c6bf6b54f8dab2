#pragma once
// A knowledge base in the formats other tools read: a web page that runs the
// consultation, and JSON, OPML, a Markdown outline and CSV, which also come
// back in. Files report, windows speak: every call returns a FileResult.

#include "model/fileresult.h"

#include <QString>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <optional>

class QIODevice;

namespace brivel {

class Emmulator;
class link;

enum class ExchangeFormat { Html, Json, Opml, Markdown, Csv };

// "html", "json", "opml", "md", "csv": the names the command line takes.
std::optional<ExchangeFormat> ExchangeFormatNamed(QStringView name);
// The file dialog's filter of the format, "Веб-страница (*.html)|*.html".
QString ExchangeFilter(ExchangeFormat format);
// Whether a base comes back in from the format (the web page only goes out).
bool Importable(ExchangeFormat format);

// The tree under `root`, the root included, on an open device.
FileResult ExportBase(const link& root, ExchangeFormat format, QIODevice* device);
// The file is replaced whole or not at all; never when it is `input`, the
// file the base was read from.
FileResult ExportFile(const link& root, ExchangeFormat format, const QString& path,
                      const QString& input = QString());

// Reads a base into `know`, which must hold no tree yet. On success it holds
// the tree, which the .bz can store and reads back as it is; on any failure it
// holds nothing and the message names the line, the record or the node.
FileResult ImportBase(ExchangeFormat format, QIODevice* device, Emmulator& know);
// How far an import running on another thread has come, and its stop: once
// `stop` is set, the file's next read fails and the import ends with nothing.
struct ImportWatch {
  std::atomic<std::int64_t> read{0};   // bytes of the file taken so far
  std::atomic<std::int64_t> total{0};  // its size
  std::atomic<bool> stop{false};
};
// The message of an import stopped through its watch.
QString ImportStoppedMessage();

// Regular files only.
FileResult ImportFile(ExchangeFormat format, const QString& path, Emmulator& know,
                      ImportWatch* watch = nullptr);

}  // namespace brivel
