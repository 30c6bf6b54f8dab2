#pragma once
// While it lives, a load reads `first` records within Load and one a turn of
// the event loop after: the slices any window reads in become visible to a test.

#include "model/document.h"

#include <cstdint>

namespace brivel {

class SlicedPace {
 public:
  explicit SlicedPace(std::int64_t first = 1) {
    Document::Pace.first = KnowLoader::Budget::Records(first);
    Document::Pace.slice = KnowLoader::Budget::Records(1);
  }
  ~SlicedPace() { Document::Pace = saved_; }
  SlicedPace(const SlicedPace&) = delete;
  SlicedPace& operator=(const SlicedPace&) = delete;

 private:
  Document::LoadPace saved_ = Document::Pace;
};

}  // namespace brivel
