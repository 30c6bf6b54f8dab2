/*
 * Runs a base's load in slices and keeps its file name and changed state. Load does the first
 * slice itself; if more remains, a timer calls slice() until the loader is done. Completion,
 * failure and cancelling all go through endLoad(), which keeps the outcome, reads the extras and
 * emits LoadEnded before it shows a message.
 */
#include "model/document.h"

#include "model/companionfile.h"
#include "model/emmulator.h"
#include "platform/dialogs.h"

#include <QStringList>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace brivel {

Document::LoadPace Document::Pace;

Document::Document(Emmulator& know) : know_(know) {}

Document::~Document() {
  if (!loader_) return;
  know_.Editor = nullptr;  // a load cut off here draws nothing: its window is going
  loader_.reset();
}

bool Document::Modified() const { return modified_.Get ? modified_.Get() : know_.Change; }

void Document::SetModified(bool modified) {
  if (modified_.Set)
    modified_.Set(modified);
  else
    know_.Change = modified;
}

void Document::SetFileName(const QString& path) {
  if (fileName_ == path) return;
  fileName_ = path;
  emit FileNameChanged(fileName_);
}

void Document::Load(const QString& path) {
  know_.PartlyLoaded = path;
  SetFileName(path);
  loader_ = std::make_unique<KnowLoader>(know_, path);
  // Step() answers whether more is left. A short file ends here, so LoadEnded may arrive before
  // Load returns.
  if (!loader_->Step(Pace.first)) return endLoad();
  if (!timer_) {
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &Document::slice);
  }
  timer_->start(0);
}

void Document::slice() {
  if (!loader_ || loader_->Step(Pace.slice)) return;
  endLoad();
}

void Document::CancelLoad() {
  if (!loader_) return;
  loader_->Cancel();
  endLoad();
}

void Document::StopReading() {
  if (timer_) timer_->stop();
}

void Document::endLoad() {
  StopReading();
  result_ = loader_->Result();
  cancelled_ = loader_->Cancelled();
  records_ = loader_->Records();
  loader_.reset();
  // Load set this path before reading. A failed or cancelled load leaves it set, so the base still
  // counts as partly read.
  if (result_.ok) know_.PartlyLoaded.clear();
  // Also after a load cut short: extras of nodes not read stay kept as unfound.
  QStringList unfound;
  const FileResult extras = LoadCompanion(know_, fileName_, &unfound);
  emit LoadEnded();
  if (!extras.ok) {
    MsgBox(extras.message, MsgButtons::OK);
  } else if (!unfound.isEmpty()) {
    // With 13 unfound, ten messages are listed and the next line counts the other 3.
    constexpr qsizetype kShown = 10;
    QStringList lines = unfound.mid(0, kShown);
    if (unfound.size() > kShown) lines << u"… и ещё %1"_s.arg(unfound.size() - kShown);
    lines << u"Эти дополнения сохранятся вместе с базой, пока автор их не удалит."_s;
    MsgBox(lines.join(u'\n'), MsgButtons::OK);
  }
}

bool Document::SaveAs(const QString& path) {
  if (!know_.SaveKnowToFile(path)) return false;
  SetFileName(path);
  SetModified(false);
  return true;
}

}  // namespace brivel
