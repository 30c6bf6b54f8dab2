#pragma once
// What a consultation has come to, as a report tells it: the knowledge base,
// the questions answered on the way to the current node with the answers
// given, and the conclusion. Plain data, built from the engine alone; the
// report's pages are made from it elsewhere.

#include "consult/engine/consultation.h"
#include "model/companion.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace brivel {

struct ReportAnswer {
  QString Question;           // as the base holds it, line breaks and all
  QString Answer;             // "Да", "Нет", or the name of the choice made
  QString Why{};              // the author's explanation of the question, if any
  QList<Picture> Pictures{};  // the question's pictures
};

struct ConsultationReport {
  QString Title;    // the knowledge base's name
  QString Comment;  // the knowledge base's comment
  QDateTime When;
  std::vector<ReportAnswer> Answers;  // in the order they were given
  bool Concluded = false;             // the current node is a conclusion
  QString Conclusion;                 // Concluded: the conclusion's text
  QString ConclusionWhy;              // the explanation of the current node, if any
  QList<Picture> ConclusionPictures;  // the current node's pictures
  QString Pending;                    // not Concluded: the question now asked, if any
};

// The report of `consultation` at `when`. It covers the answer path up to the
// current node: answers beyond it (left on the path by "Назад") are not the
// consultation's answers now, and a later "Вперёд" makes them so again. An
// answer found by name alone (a session that no longer fits the base) is told
// by its name.
ConsultationReport MakeReport(const Consultation& consultation, const QDateTime& when);

}  // namespace brivel
