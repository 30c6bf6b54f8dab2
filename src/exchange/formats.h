#pragma once
// The writers and readers of each format (exchange/exchange.h dispatches to them).

#include "model/fileresult.h"

class QIODevice;

namespace brivel {

class TreeBuilder;
class link;

FileResult WriteJson(const link& root, QIODevice* device);
FileResult ReadJson(QIODevice* device, TreeBuilder& tree);

FileResult WriteOpml(const link& root, QIODevice* device);
FileResult ReadOpml(QIODevice* device, TreeBuilder& tree);

FileResult WriteMarkdown(const link& root, QIODevice* device);
FileResult ReadMarkdown(QIODevice* device, TreeBuilder& tree);

FileResult WriteCsv(const link& root, QIODevice* device);
FileResult ReadCsv(QIODevice* device, TreeBuilder& tree);

FileResult WriteHtmlPage(const link& root, QIODevice* device);

// What a writer says when the device takes less than it was given.
FileResult WriteFailed();

}  // namespace brivel
