#include "consult/engine/consultation.h"

#include "model/nameindex.h"
#include "model/namemark.h"

#include <memory>

namespace brivel {

namespace {

// The longest leading part of `names` that runs down the tree from `root`, each
// name among the children of the node before it. Of several such chains, the one
// that ends last in pre-order, as the reading rule would choose. The nodes of one
// depth are kept in pre-order, so no node is looked at twice.
std::vector<LinkPtr> followChain(const LinkPtr& root, const QStringList& names) {
  std::vector<link*> level{root.get()}, next;
  qsizetype depth = 0;
  for (; depth < names.size(); ++depth) {
    const QString& name = names.at(depth);
    next.clear();
    for (link* parent : level)
      for (const LinkPtr& child : parent->Childs)
        if (child->Name == name) next.push_back(child.get());
    if (next.empty()) break;
    level.swap(next);
  }
  std::vector<LinkPtr> chain(static_cast<std::size_t>(depth));
  if (depth == 0) return chain;
  LinkPtr node = level.back()->shared_from_this();
  for (std::size_t i = chain.size(); i-- > 0; node = node->Parent.lock()) chain[i] = node;
  return chain;
}

}  // namespace

void Consultation::SetFirst() {
  const LinkPtr root = Know.GetRootLink();
  if (root && root->Childs.Count() > 0) {
    NowLink = root->Childs.Item(1);
    Col.Add(NowLink);
  }
  transform();
  if (View) View->RequestPathList();
}

void Consultation::SetNext() {
  Col.Add(NowLink);
  transform();
  if (View) View->RequestPathList();
}

bool Consultation::Yes() { return answer(1); }
bool Consultation::No() { return answer(2); }
bool Consultation::Choose(int Index) { return answer(Index); }

bool Consultation::answer(int index) {
  // A missing child (no current node, "Нет" at a node with one child) is no
  // answer: the path must not be cut for it.
  if (!NowLink || index < 1 || index > NowLink->Childs.Count()) return false;
  if (Curl < Col.Count()) Col.Truncate(Curl);
  NowLink = NowLink->Childs.Item(index);
  SetNext();
  return true;
}

bool Consultation::Back() {
  if (!NowLink || !BackEnabled()) return false;
  RefindCurl();
  if (Curl < 2 || Curl - 1 > Col.Count()) return false;
  NowLink = Col.Item(Curl - 1);
  --Curl;
  if (View) View->SetCurrentGo();
  transform();
  return true;
}

bool Consultation::Forward() {
  if (!NowLink || !ForwardEnabled()) return false;
  RefindCurl();
  if (Curl >= Col.Count() || Curl < 0) return false;
  NowLink = Col.Item(Curl + 1);
  ++Curl;
  if (View) View->SetCurrentGo();
  transform();
  return true;
}

bool Consultation::First() {
  if (!NowLink || Col.isEmpty()) return false;
  NowLink = Col.Item(1);
  Curl = 1;
  if (View) View->SetCurrentGo();
  transform();
  return true;
}

void Consultation::RefindCurl() {
  if (!NowLink) return;
  // Keys are unique in a run, and so are their numbers: the number is the identity.
  const std::int64_t key = NowLink->KeyNumber;
  std::int32_t i = 0;
  for (const LinkPtr& entry : Col) {
    ++i;
    if (entry && entry->KeyNumber == key) {
      Curl = i;
      return;
    }
  }
}

bool Consultation::BackEnabled() const { return !(Col.isEmpty() || Curl == 1); }

bool Consultation::ForwardEnabled() const { return Curl < Col.Count(); }

LinkPtr Consultation::earlierAnswer() const {
  if (Curl < 0 || Curl >= Col.Count()) return nullptr;
  return Col.Item(Curl + 1);
}

Presentation Consultation::Present() {
  RefindCurl();
  Presentation p;
  if (!NowLink) return p;  // nothing to ask, nowhere to go

  const LinkPtr earlier = earlierAnswer();
  const std::int32_t n = NowLink->Childs.Count();
  if (n > 2) {
    p.Kind = PresentationKind::Choices;
    p.Options.reserve(n);
    p.OptionMarked.reserve(std::size_t(n));
    for (const LinkPtr& child : NowLink->Childs) {
      p.Options.append(ShownName(child->Name));
      p.OptionMarked.push_back(earlier && earlier->Name == child->Name);
    }
  } else if (n > 0) {
    p.Kind = PresentationKind::YesNo;
    // The earlier answer is matched by name; a single child is never marked.
    if (earlier && n == 2) {
      p.YesMarked = NowLink->Childs.Item(1)->Name == earlier->Name;
      p.NoMarked = NowLink->Childs.Item(2)->Name == earlier->Name;
    }
  } else {
    p.Kind = PresentationKind::End;
  }
  p.BackEnabled = BackEnabled();
  p.ForwardEnabled = ForwardEnabled();
  return p;
}

void Consultation::Restore(const LinkPtr& current, const std::vector<LinkPtr>& path) {
  Col.Clear();
  Col.Reserve(path.size());
  for (const LinkPtr& entry : path)
    if (entry) Col.Add(entry);
  Curl = Col.Count();
  NowLink = current;
  transform();
  if (View) View->RequestPathList();
}

RestoreOutcome Consultation::Restore(const SessionRecord& record, SessionReadStatus status) {
  RestoreOutcome outcome;
  outcome.Damaged = status != SessionReadStatus::Ok;
  const LinkPtr root = Know.GetRootLink();
  std::vector<LinkPtr> path;
  if (root) path = followChain(root, record.Path);
  const qsizetype chained = qsizetype(path.size());

  // Off the chain, a name stands for the node GetLinkFromName on the root gives.
  std::unique_ptr<NameIndex> index;
  auto byName = [&](const QString& name) -> LinkPtr {
    if (!root) return nullptr;
    if (!index) index = std::make_unique<NameIndex>(root);
    return index->Find(name);
  };
  for (qsizetype i = chained; i < record.Path.size(); ++i) {
    if (LinkPtr node = byName(record.Path.at(i)))
      path.push_back(std::move(node));
    else
      ++outcome.Skipped;
  }
  if (chained < record.Path.size()) outcome.FirstByName = chained + 1;

  LinkPtr current;
  for (auto entry = path.rbegin(); entry != path.rend() && !current; ++entry)
    if ((*entry)->Name == record.Current) current = *entry;
  // A session saved without a current node has nothing more to find.
  if (!current && !(record.Current.isEmpty() && record.Path.isEmpty())) {
    current = byName(record.Current);
    if (!current)
      ++outcome.Skipped;
    else if (!outcome.Damaged)  // in a damaged file the path may just be cut short
      outcome.CurrentByName = true;
  }
  if (!current && !path.empty()) current = path.back();

  if (!current) {
    if (outcome.Skipped > 0) outcome.Fit = RestoreFit::NothingFound;
    return outcome;
  }
  if (outcome.FirstByName > 0 || outcome.CurrentByName) outcome.Fit = RestoreFit::Mismatch;
  Restore(current, path);
  return outcome;
}

void Consultation::transform() {
  // The view re-finds Curl too; doing it here keeps the state whole without one.
  RefindCurl();
  if (View) View->TransformButton();
}

}  // namespace brivel
