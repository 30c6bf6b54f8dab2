#pragma once
// A device for the error paths of readers and writers: it takes (or gives) a
// limited number of bytes in all, and at most a few per call, then fails with
// -1 and an error string, or stalls by returning 0.

#include <QByteArray>
#include <QIODevice>

#include <limits>

namespace brivel {

class FailingDevice : public QIODevice {
 public:
  struct Limits {
    qint64 total = std::numeric_limits<qint64>::max();    // bytes before the device gives up
    qint64 perCall = std::numeric_limits<qint64>::max();  // the most one read or write moves
    bool stall = false;  // at the limit: 0 (no progress) instead of -1
  };

  // Opened for writing; what it took is in written().
  FailingDevice();
  explicit FailingDevice(Limits limits);
  // Opened for reading `data`.
  FailingDevice(const QByteArray& data, Limits limits);

  const QByteArray& written() const { return data_; }
  int calls() const { return calls_; }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 maxSize) override;

 private:
  // How many of `wanted` bytes this call moves; 0 when the limit is reached.
  qint64 grant(qint64 wanted);
  qint64 atLimit();

  Limits limits_;
  QByteArray data_;  // what was written, or what is read
  qint64 moved_ = 0;
  int calls_ = 0;
};

}  // namespace brivel
