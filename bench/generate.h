#pragma once
// Writers of large knowledge-base files (Windows-1251, CR LF), and the set of
// inputs that one benchmark run generates once.

#include <QString>

#include <cstdint>
#include <memory>

class QTemporaryDir;

namespace brivel::bench {

// A bushy tree of exactly `nodes` nodes: unique internal names ("Вопрос 17",
// "Выбор 3"), yes/no leaves named "Да" and "Нет", choice leaves "Вариант 9".
// No node has a descendant of its own name, so the file reads back unchanged.
// Returns false when the file cannot be written.
bool WriteBushy(const QString& path, std::int64_t nodes, std::uint32_t seed = 1);
// The root and below it one chain, `nodes` nodes in all.
bool WriteChain(const QString& path, std::int64_t nodes);
// The root, one node "Выбор" and below it `children` leaves.
bool WriteStar(const QString& path, std::int64_t children);
// A session of `entries` path entries over the chain written by WriteChain:
// "Шаг 1" .. "Шаг entries", the last one current.
bool WriteChainSession(const QString& path, const QString& knowledgeBase, std::int64_t entries);

// The name of the chain's i-th step below the root, as WriteChain writes it.
QString ChainStepName(std::int64_t i);

inline constexpr std::int64_t kBig = 1'000'000;
inline constexpr std::int64_t kSmall = 1'000;
inline constexpr std::int64_t kMid = 10'000;
inline constexpr std::int64_t kSessionEntries = 10'000;

// The generated files of this run, made on first use in a scratch directory
// (tmpfs when there is one, so that disk syncs do not enter the figures;
// BRIVEL_BENCH_DIR overrides).
class Inputs {
 public:
  static Inputs& Get();

  QString bushy;     // kBig nodes
  QString small;     // kSmall nodes, same shape
  QString chain;     // kBig nodes deep
  QString midBushy;  // kMid nodes, same shape as `bushy`
  QString midChain;  // kMid nodes deep
  QString star;      // one node with kBig children
  QString session;   // kSessionEntries entries over `chain`
  std::int64_t starNodes = 0;

  // A path in the scratch directory for an output file.
  QString Scratch(const QString& name) const;

 private:
  Inputs();
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace brivel::bench
