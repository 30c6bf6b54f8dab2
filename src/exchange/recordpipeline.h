#pragma once
// A large file read as records by one thread, the records parsed a batch at a
// time by several, and the batches handed back in the file's order: decoding
// and parsing a text format takes longer than growing the tree from it, and a
// record's parse needs no other record. What needs them all in order (the
// tree, and the faults that depend on what came before) stays with the caller.

#include "exchange/recordreader.h"

#include <QByteArray>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace brivel {

// Records back to back, copied out of the reader's window.
struct RecordBatch {
  QByteArray bytes;
  std::vector<qsizetype> ends;      // one past each record's last byte
  std::vector<std::int64_t> lines;  // the line each starts on

  std::size_t size() const { return ends.size(); }
  QByteArrayView Record(std::size_t i) const {
    const qsizetype from = i == 0 ? 0 : ends[i - 1];
    return QByteArrayView(bytes).sliced(from, ends[i] - from);
  }
};

// `Parser` is made once for each parsing thread (by `make`, for a parser that
// is told something of the file first) and called as
// `parser(const RecordBatch&, Parsed&)`; it may keep what it likes between calls.
template <typename Parsed, typename Parser>
class RecordPipeline {
 public:
  struct Batch {
    RecordBatch records;
    Parsed parsed;
  };

  // `most` parsing threads at most, and two cores left to the reading and the
  // tree: more than a format's parse needs only slow the thread that grows it.
  RecordPipeline(
      RecordReader& reader, int most, std::function<Parser()> make = [] { return Parser(); })
      : reader_(reader), make_(std::move(make)) {
    const int parsers = std::clamp(QThread::idealThreadCount() - 2, 1, most);
    threads_.emplace_back([this] { split(); });
    for (int t = 0; t < parsers; ++t) threads_.emplace_back([this] { parse(); });
  }
  ~RecordPipeline() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  RecordPipeline(const RecordPipeline&) = delete;
  RecordPipeline& operator=(const RecordPipeline&) = delete;

  // The next batch in the file's order; false once all are taken.
  bool Next(Batch& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return (!window_.empty() && window_.front().done) || ended(); });
    if (window_.empty()) return false;
    out = std::move(window_.front().batch);
    window_.pop_front();
    ++taken_;
    lock.unlock();
    changed_.notify_all();
    return true;
  }
  // Once Next is false: whether the file could not be read to its end, and why.
  bool Failed() const { return reader_.Failed(); }
  FileResult Failure() const { return reader_.Failure(); }
  bool TooLong() const { return reader_.TooLong(); }

 private:
  static constexpr std::size_t kRecords = 4096;
  static constexpr qsizetype kBytes = 1 << 20;
  static constexpr std::size_t kAhead = 16;  // batches read and not yet taken

  struct Slot {
    Batch batch;
    bool done = false;
  };

  bool ended() const { return window_.empty() && splitDone_; }

  void split() {
    QByteArrayView record;
    bool more = true;
    while (more) {
      RecordBatch b;
      while (b.size() < kRecords && b.bytes.size() < kBytes && (more = reader_.Next(record))) {
        b.bytes.append(record);
        b.ends.push_back(b.bytes.size());
        b.lines.push_back(reader_.Line());
      }
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || window_.size() < kAhead; });
        if (stop_) break;
        if (b.size() > 0) window_.push_back({{std::move(b), Parsed()}, false});
      }
      changed_.notify_all();
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      splitDone_ = true;
    }
    changed_.notify_all();
  }

  void parse() {
    Parser parser = make_();
    for (;;) {
      Slot* slot = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] {
          return stop_ || next_ < taken_ + window_.size() ||
                 (splitDone_ && next_ >= taken_ + window_.size());
        });
        if (stop_ || next_ >= taken_ + window_.size()) return;
        slot = &window_[next_++ - taken_];  // a deque's elements stay put as it grows at the back
      }
      parser(slot->batch.records, slot->batch.parsed);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        slot->done = true;
      }
      changed_.notify_all();
    }
  }

  RecordReader& reader_;
  const std::function<Parser()> make_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Slot> window_;
  std::size_t taken_ = 0;  // batches handed out by Next
  std::size_t next_ = 0;   // the next batch to parse, counted from the first
  bool splitDone_ = false;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace brivel
