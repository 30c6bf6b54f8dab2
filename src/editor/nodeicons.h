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

// The kind's icon with the mark of a node that has an author's note.
QIcon NoteMarkedIcon(NodeKind kind);
// The row's tooltip with the note under the question.
QVariant NoteTip(const QVariant& questionTip, const QString& note);

}  // namespace brivel
