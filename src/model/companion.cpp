/*
 * Holds extras in a map keyed by node pointer, each entry with a weak reference that tells whether
 * its node still lives. Entries of dead nodes may stay in the map, but lookups, listings and the
 * emptiness test pass over them. Where a pointer cannot serve, a node is named by an address: Of
 * builds it by climbing to the root, Find walks it down again.
 */
#include "model/companion.h"

#include "model/link.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace brivel {

NodeAddress NodeAddress::Of(const link& node) {
  NodeAddress a;
  const link* at = &node;
  while (at) {
    const link* parent = at->StandingParent();
    a.Steps.prepend({at->Name, parent ? int(parent->PositionOf(at)) : 1});
    at = parent;
  }
  return a;
}

QString NodeAddress::Text() const {
  QStringList names;
  for (const auto& step : Steps) names << step.first;
  return names.join(u'\\');
}

// With children B, C, A and the step (A, 1), child 1 is B, so the scan by name takes over and
// finds A at 3. The root's step is skipped: an address of one step gives `root` whatever its name.
link* NodeAddress::Find(link& root) const {
  if (Steps.isEmpty()) return nullptr;
  link* at = &root;
  for (qsizetype i = 1; i < Steps.size(); ++i) {
    const auto& [name, position] = Steps[i];
    link* next = nullptr;
    const std::int32_t count = at->Childs.Count();
    if (position >= 1 && position <= count && at->Childs.Item(position)->Name == name)
      next = at->Childs.Item(position).get();
    for (std::int32_t c = 1; !next && c <= count; ++c)
      if (at->Childs.Item(c)->Name == name) next = at->Childs.Item(c).get();
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

const Companion::Entry* Companion::entry(const link& node) const {
  const auto it = byNode_.find(&node);
  if (it == byNode_.end()) return nullptr;
  // A node gone and another made at its address is not the same node.
  if (it->second.node.lock().get() != &node) return nullptr;
  return &it->second;
}

const NodeExtras& Companion::Of(const link& node) const {
  static const NodeExtras kNone;
  const Entry* e = entry(node);
  return e ? e->extras : kNone;
}

bool Companion::Has(const link& node) const { return entry(node) != nullptr; }

// The node must be owned by a shared_ptr, or weak_from_this() is empty and the entry never
// matches. Writing through [] also replaces what a dead node left at this address.
void Companion::Set(const link& node, NodeExtras extras) {
  if (extras.Empty()) {
    byNode_.erase(&node);
    return;
  }
  byNode_[&node] = Entry{node.weak_from_this(), std::move(extras)};
}

void Companion::RemoveUnfound(std::size_t i) {
  if (i < unfound_.size()) unfound_.erase(unfound_.begin() + std::ptrdiff_t(i));
}

void Companion::InsertUnfound(std::size_t i, Unfound u) {
  unfound_.insert(unfound_.begin() + std::ptrdiff_t(std::min(i, unfound_.size())), std::move(u));
}

std::vector<std::pair<std::shared_ptr<const link>, const NodeExtras*>> Companion::Nodes() const {
  std::vector<std::pair<std::shared_ptr<const link>, const NodeExtras*>> out;
  for (const auto& [key, e] : byNode_) {
    std::shared_ptr<const link> node = e.node.lock();
    if (node.get() == key) out.emplace_back(std::move(node), &e.extras);
  }
  return out;
}

bool Companion::Empty() const {
  if (!unfound_.empty() || !words_.isEmpty()) return false;
  for (const auto& [key, e] : byNode_)
    if (e.node.lock().get() == key) return false;
  return true;
}

void CopyExtras(const Companion& source, const link& from, Companion& target, link& to) {
  for (const auto& [node, extras] : source.Nodes()) {
    // Through the tree as it stands: a node taken out (kept by undo) is left.
    std::vector<std::int32_t> positions;
    const link* n = node.get();
    for (; n && n != &from; n = n->StandingParent())
      if (const link* parent = n->StandingParent()) positions.push_back(parent->PositionOf(n));
    if (n != &from) continue;
    link* at = &to;
    // Positions were gathered going up, so they are replayed backwards: the first child of the
    // second child of `from` gave {1, 2} and is reached from `to` by 2, then 1.
    for (auto it = positions.rbegin(); at && it != positions.rend(); ++it)
      at = *it <= at->Childs.Count() ? at->Childs.Item(*it).get() : nullptr;
    if (at) target.Set(*at, *extras);
  }
}

void Companion::Clear() {
  byNode_.clear();
  unfound_.clear();
  words_.clear();
}

}  // namespace brivel
