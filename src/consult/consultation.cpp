#include "consult/consultation.h"

namespace brivel {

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
      p.Options.append(child->Name);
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

void Consultation::transform() {
  // The view re-finds Curl too; doing it here keeps the state whole without one.
  RefindCurl();
  if (View) View->TransformButton();
}

}  // namespace brivel
