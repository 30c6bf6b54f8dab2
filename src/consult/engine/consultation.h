#pragma once
// The state of one consultation and its moves: the current node, the answer
// path and the position of the current node in it. It knows no widget: after a
// move it asks its view to present the new state.

#include "consult/engine/sessionfile.h"
#include "model/emmulator.h"
#include "model/link.h"
#include "platform/collection.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace brivel {

// What the question panel shows for the current node.
enum class PresentationKind {
  None,     // no current node: nothing to ask
  Choices,  // more than two children: one option button per child
  YesNo,    // one or two children: the buttons "Да" and "Нет"
  End,      // a leaf: no answer controls
};

struct Presentation {
  PresentationKind Kind = PresentationKind::None;
  QStringList Options;             // Choices: the children's names, in order
  std::vector<bool> OptionMarked;  // Choices: the earlier answer, shown red
  bool YesMarked = false;          // YesNo: the earlier answer on a button
  bool NoMarked = false;
  bool BackEnabled = false;
  bool ForwardEnabled = false;
};

// How a session restored by name fits the knowledge base.
enum class RestoreFit {
  Exact,         // the path runs down the tree and the current node lies on it
  Mismatch,      // the base has changed since: from FirstByName on, found by name alone
  NothingFound,  // no node bears a name of the session: the fresh start is kept
};

struct RestoreOutcome {
  RestoreFit Fit = RestoreFit::Exact;
  // Mismatch: the first path entry (1-based) that was found by name alone, 0 when
  // the whole path ran down the tree.
  qsizetype FirstByName = 0;
  bool CurrentByName = false;  // Mismatch: the current node lay off the path
  qsizetype Skipped = 0;       // names (the current one included) that no node bears
  bool Damaged = false;        // the file ended early or held no count
};

// The window that shows a consultation.
class ConsultationView {
 public:
  virtual ~ConsultationView() = default;
  virtual void TransformButton() = 0;  // present the current node
  virtual void SetCurrentGo() = 0;     // re-mark the path list for the current node
  virtual void RequestPathList() = 0;  // rebuild the path list at the next tick
};

class Consultation {
 public:
  explicit Consultation(Emmulator& know) : Know(know) {}
  Consultation(const Consultation&) = delete;
  Consultation& operator=(const Consultation&) = delete;

  Emmulator& Know;
  ConsultationView* View = nullptr;  // not owned

  LinkPtr NowLink;          // the current node
  Collection<LinkPtr> Col;  // the answer path
  std::int32_t Curl = 0;    // position of NowLink in Col

  // The root's first child becomes current and starts the path.
  void SetFirst();
  // Appends the (already changed) current node and presents it.
  void SetNext();
  // Answers with child 1, 2 or Index. False, changing nothing, when there is
  // no current node or no such child.
  bool Yes();
  bool No();
  bool Choose(int Index);
  // Steps along the path. False when the step is not possible.
  bool Back();
  bool Forward();
  // Steps back to the first entry of the path, as Back would step by step: the
  // path stays, so Forward leads back again. False without a path.
  bool First();

  // Curl becomes the first position of Col that holds the current node; it
  // keeps its value when no entry does.
  void RefindCurl();
  bool BackEnabled() const;
  bool ForwardEnabled() const;

  // Re-finds Curl and tells what to show for the current node.
  Presentation Present();

  // Replaces the path and the current node; Curl is set to the last position,
  // then re-found.
  void Restore(const LinkPtr& current, const std::vector<LinkPtr>& path);
  // Restores a session read with `status`. The path is followed down the tree,
  // each entry among the children of the one before it; where that fails, the
  // rest is taken by name, as the last node of that name in pre-order. The
  // current node is the last path entry of its name. Nothing found: no change.
  RestoreOutcome Restore(const SessionRecord& record, SessionReadStatus status);

 private:
  bool answer(int index);
  void transform();
  // The entry after Curl: the answer given earlier to the current question.
  LinkPtr earlierAnswer() const;
};

}  // namespace brivel
