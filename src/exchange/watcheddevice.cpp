/*
 * Passes reads and seeks on to the file, publishing its size at the start and its position after
 * each read that gave bytes.
 */
#include "exchange/watcheddevice.h"

#include "exchange/exchange.h"

namespace brivel {

WatchedDevice::WatchedDevice(QIODevice& file, ImportWatch& watch) : file_(file), watch_(watch) {
  watch_.total = file_.size();
  // Unbuffered, so that no bytes read ahead here are still handed out after a stop.
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool WatchedDevice::seek(qint64 pos) { return file_.seek(pos) && QIODevice::seek(pos); }

qint64 WatchedDevice::readData(char* data, qint64 maxSize) {
  if (watch_.stop) return -1;
  const qint64 got = file_.read(data, maxSize);
  if (got > 0) watch_.read = file_.pos();
  return got;
}

}  // namespace brivel
