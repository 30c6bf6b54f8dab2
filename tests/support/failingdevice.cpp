/*
 * Implements a sequential, unbuffered device in which reads and writes draw on the same counter,
 * moved_. A transfer asks grant() how much it may move, and a grant of zero or less goes to
 * atLimit(), which either reports an error or stalls.
 */
#include "failingdevice.h"

#include <algorithm>
#include <cstring>

namespace brivel {

FailingDevice::FailingDevice() : FailingDevice(Limits()) {}

FailingDevice::FailingDevice(Limits limits) : limits_(limits) {
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

FailingDevice::FailingDevice(const QByteArray& data, Limits limits) : limits_(limits), data_(data) {
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 FailingDevice::bytesAvailable() const {
  return openMode() & QIODevice::ReadOnly ? data_.size() - moved_ + QIODevice::bytesAvailable() : 0;
}

qint64 FailingDevice::grant(qint64 wanted) {
  ++calls_;
  // With total 10, perCall 4 and moved_ 8, a request for 16 bytes gives min(16, 4, 2) = 2.
  return std::min({wanted, limits_.perCall, limits_.total - moved_});
}

qint64 FailingDevice::atLimit() {
  if (limits_.stall) return 0;
  setErrorString(QStringLiteral("device failed"));
  return -1;
}

qint64 FailingDevice::readData(char* data, qint64 maxSize) {
  const qint64 left = data_.size() - moved_;
  // Checked before grant(), so a read at the end is not counted in calls() and does not fail even
  // when the total is used up too.
  if (left == 0) return 0;  // the end of the data
  const qint64 n = std::min(grant(maxSize), left);
  if (n <= 0) return atLimit();
  std::memcpy(data, data_.constData() + moved_, std::size_t(n));
  moved_ += n;
  return n;
}

qint64 FailingDevice::writeData(const char* data, qint64 maxSize) {
  const qint64 n = grant(maxSize);
  if (n <= 0) return atLimit();
  data_.append(data, n);
  moved_ += n;
  return n;
}

}  // namespace brivel
