#pragma once
// A file read through a watch: each read counts its bytes for the window's
// progress, and once the watch says stop, every read fails, which ends any
// reader at its next read.

#include <QIODevice>

namespace brivel {

struct ImportWatch;

class WatchedDevice : public QIODevice {
 public:
  // `file` is open for reading and outlives the device, as does `watch`.
  WatchedDevice(QIODevice& file, ImportWatch& watch);

  bool isSequential() const override { return file_.isSequential(); }
  qint64 size() const override { return file_.size(); }
  bool seek(qint64 pos) override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QIODevice& file_;
  ImportWatch& watch_;
};

}  // namespace brivel
