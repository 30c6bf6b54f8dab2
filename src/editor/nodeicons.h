#pragma once
// What each node of the editor's tree is, shown by its icon: the base (the
// root), a Да/Нет question, a choice question, a conclusion, or a node that
// leads on to one child only.

#include <QIcon>
#include <QString>
#include <QVariant>

namespace brivel {

class link;

enum class NodeKind { Base, YesNo, Choice, Conclusion, Single };

NodeKind KindOf(const link& node);
QIcon NodeKindIcon(NodeKind kind);

// A question as a row's tooltip: plain text, however it reads, and not a
// screenful. Null for an empty question.
QVariant QuestionTip(const QString& question);

}  // namespace brivel
