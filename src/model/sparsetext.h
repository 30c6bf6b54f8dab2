#pragma once
// A text that nearly every node leaves empty (its password): a pointer until it
// holds something, so that a million empty ones cost 8 bytes each, not 24.

#include <QString>

#include <memory>

namespace brivel {

class SparseText {
 public:
  SparseText() = default;
  SparseText(const SparseText& o)
      : text_(o.text_ ? std::make_unique<QString>(*o.text_) : nullptr) {}
  SparseText& operator=(const SparseText& o) { return *this = o.text(); }
  SparseText& operator=(const QString& text) {
    if (text.isEmpty())
      text_.reset();
    else if (text_)
      *text_ = text;
    else
      text_ = std::make_unique<QString>(text);
    return *this;
  }

  const QString& text() const { return text_ ? *text_ : empty(); }
  operator const QString&() const { return text(); }  // NOLINT: reads as the QString it stands for
  qsizetype size() const { return text_ ? text_->size() : 0; }
  bool isEmpty() const { return !text_ || text_->isEmpty(); }

  friend bool operator==(const SparseText& a, const SparseText& b) { return a.text() == b.text(); }
  friend bool operator!=(const SparseText& a, const SparseText& b) { return !(a == b); }

 private:
  static const QString& empty() {
    static const QString none;
    return none;
  }
  std::unique_ptr<QString> text_;
};

}  // namespace brivel
