#pragma once
// Formats whose whole-document parse is slow are read first as the writer
// lays them out, line by line on several threads; any other file, valid or
// not, is then read again from its start as a whole document, which alone
// says what it holds and names its faults.

#include "exchange/recordreader.h"
#include "exchange/treebuilder.h"
#include "model/fileresult.h"

#include <QBuffer>
#include <QByteArray>

namespace brivel {

enum class Layout { Taken, Other, Unreadable };

// How a reading of the writer's layout ended once `lines` gave all it had:
// Taken when it reached the layout's end. A line too long to be a record only
// means another layout, a whole document on one line, say.
template <typename Pipeline>
Layout LayoutEnd(const Pipeline& lines, bool complete, FileResult& failure) {
  if (lines.Failed() && !lines.TooLong()) {
    failure = lines.Failure();
    return Layout::Unreadable;
  }
  return complete && !lines.Failed() ? Layout::Taken : Layout::Other;
}

// `lines(device, failure)` reads the writer's layout into the tree and says
// whether it was that, setting `failure` when it is Unreadable; `whole(bytes)`
// reads any document into the tree once it is restarted.
template <typename Lines, typename Whole>
FileResult ReadWritersLayout(QIODevice* device, TreeBuilder& tree, Lines&& lines, Whole&& whole) {
  QByteArray bytes;
  QBuffer kept(&bytes);  // a device read once cannot be read again
  if (device->isSequential()) {
    if (!ReadAll(device, bytes)) return ReadFailed();
    kept.open(QIODevice::ReadOnly);
    device = &kept;
  }
  const qint64 start = device->pos();
  FileResult failure;
  switch (lines(device, failure)) {
    case Layout::Taken:
      return {};
    case Layout::Unreadable:
      return failure;
    case Layout::Other:
      break;
  }
  tree.Restart();
  if (device != &kept && (!device->seek(start) || !ReadAll(device, bytes))) return ReadFailed();
  return whole(bytes);
}

}  // namespace brivel
