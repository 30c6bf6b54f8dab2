#pragma once
// The outlines of a file read on a thread of its own and handed, a batch at a
// time, to the thread that grows the tree: where the parser takes as long as
// the tree or longer (Qt's XML reader), the two go side by side.

#include "exchange/treebuilder.h"
#include "model/fileresult.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace brivel {

struct Outline {
  std::int32_t depth;  // 0 for the root
  QString name, question, password;
};

class OutlineQueue {
 public:
  // On the reading thread: the next node in pre-order, and the end of the reading.
  void Put(Outline&& outline) {
    batch_.push_back(std::move(outline));
    if (batch_.size() == kBatch) hand();
  }
  void Close(FileResult result) {
    hand();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      result_ = std::move(result);
      closed_ = true;
    }
    ready_.notify_one();
  }

  // The next batch; an empty one once the reading is over and all are taken.
  std::vector<Outline> Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return !batches_.empty() || closed_; });
    if (batches_.empty()) return {};
    std::vector<Outline> batch = std::move(batches_.front());
    batches_.pop_front();
    return batch;
  }
  // The reading's result, once Take has come back empty.
  const FileResult& Result() const { return result_; }

 private:
  static constexpr std::size_t kBatch = 4096;

  void hand() {
    if (batch_.empty()) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      batches_.push_back(std::move(batch_));
    }
    ready_.notify_one();
    batch_ = {};
    batch_.reserve(kBatch);
  }

  std::vector<Outline> batch_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::vector<Outline>> batches_;
  bool closed_ = false;
  FileResult result_;
};

// Runs `read(queue)` on a thread of its own and grows the tree from the outlines
// it puts; returns what the reading returned. The tree keeps what came before a fault.
template <typename Read>
FileResult ReadOutlines(TreeBuilder& tree, Read&& read) {
  OutlineQueue queue;
  std::thread reader([&] { queue.Close(read(queue)); });
  for (std::vector<Outline> batch; !(batch = queue.Take()).empty();)
    for (Outline& outline : batch) {
      link& node = outline.depth == 0 ? tree.Root() : tree.Add(outline.depth);
      node.Name = std::move(outline.name);
      node.Question = std::move(outline.question);
      node.Password = outline.password;
    }
  reader.join();
  return queue.Result();
}

}  // namespace brivel
