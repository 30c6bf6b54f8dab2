#pragma once
// Bases for the history tests: random decision trees full of «Да» and «Нет»,
// random edits that keep a base storable, and a base's bytes as the writer gives them.

#include "model/emmulator.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <random>

namespace brivel {

using Rng = std::mt19937;

// What the writer gives for the base; empty when it refuses the base.
QByteArray baseBytes(Emmulator& know);
// A base read from bytes; null when they do not read whole.
std::unique_ptr<Emmulator> baseFrom(const QByteArray& bytes);
// A base read from text lines "Name|Parent|Question|", one a node.
std::unique_ptr<Emmulator> baseOf(const QString& lines);

// A storable tree of about `nodes` nodes: questions, each answered «Да» and «Нет»
// (now and then by more choices), an answer ending in a conclusion or the next question.
std::unique_ptr<Emmulator> randomBase(Rng& rng, int nodes);

// `count` random edits (add, delete, rename, question, move) within the subtree
// of the root's child at `branch` (0: the whole tree), each kept only when the
// base stays storable. The same seed on equal subtrees gives the same edits.
void randomEdits(Emmulator& know, Rng& rng, int count, int branch = 0);

}  // namespace brivel
