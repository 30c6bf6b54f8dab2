#include "consult/engine/report.h"

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// How the answer `child` to the question of `node` is told.
QString answerOf(const link& node, const LinkPtr& child) {
  if (child->Parent.lock().get() == &node && node.Childs.Count() <= 2) {
    if (node.Childs.Item(1) == child) return u"Да"_s;
    if (node.Childs.Count() == 2 && node.Childs.Item(2) == child) return u"Нет"_s;
  }
  return child->Name;
}

}  // namespace

ConsultationReport MakeReport(const Consultation& consultation, const QDateTime& when) {
  ConsultationReport report;
  report.When = when;
  // Not GetRootLink: a report changes nothing, not even the modified flag.
  const Emmulator& know = consultation.Know;
  if (!know.Links.isEmpty()) {
    if (const LinkPtr root = know.Links.Item(1)) {
      report.Title = root->Name;
      report.Comment = root->Question;
    }
  }
  const LinkPtr& now = consultation.NowLink;
  if (!now) return report;

  // The path up to the current node: Curl when it holds the node, else the first
  // entry that does; a current node off the path follows the whole path.
  const Collection<LinkPtr>& col = consultation.Col;
  std::int32_t last = 0;
  if (consultation.Curl >= 1 && consultation.Curl <= col.Count() &&
      col.Item(consultation.Curl) == now) {
    last = consultation.Curl;
  } else {
    std::int32_t i = 0;
    for (const LinkPtr& entry : col) {
      ++i;
      if (entry == now) {
        last = i;
        break;
      }
    }
  }
  const bool onPath = last > 0;
  if (!onPath) last = col.Count();

  report.Answers.reserve(std::size_t(last));
  const Companion& extras = consultation.Know.Extras;
  const auto answered = [&extras](const link& asked, QString answer) {
    const NodeExtras& e = extras.Of(asked);
    return ReportAnswer{asked.Question, std::move(answer), e.Why, e.Pictures};
  };
  LinkPtr asked;
  std::int32_t i = 0;
  for (const LinkPtr& entry : col) {
    if (++i > last) break;
    if (!entry) continue;
    if (asked) report.Answers.push_back(answered(*asked, answerOf(*asked, entry)));
    asked = entry;
  }
  if (!onPath && asked) report.Answers.push_back(answered(*asked, answerOf(*asked, now)));
  report.ConclusionWhy = extras.Of(*now).Why;
  report.ConclusionPictures = extras.Of(*now).Pictures;

  if (now->Childs.Count() == 0) {
    report.Concluded = true;
    report.Conclusion = now->Question;
  } else {
    report.Pending = now->Question;
  }
  return report;
}

}  // namespace brivel
