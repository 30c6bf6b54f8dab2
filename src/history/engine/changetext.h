#pragma once
// Bases and their changes as lines of text, for the command line and for git:
// every node named by its bounded path, so that each line stays short.

#include "history/engine/treediff.h"

#include <QString>

#include <functional>

namespace brivel {

// One line for a change, without its line end:
//   удалён: ПУТЬ (узлов: N)        добавлен: ПУТЬ (узлов: N)
//   перемещён: ПУТЬ ⇒ ПУТЬ         переименован: ПУТЬ ⇒ НОВОЕ ИМЯ
//   изменён вопрос: ПУТЬ           изменён пароль: ПУТЬ
// Paths of removed and moved nodes are as they stood in a; the rest as in b.
QString ChangeLine(const NodeChange& change, const FlatTree& a, const FlatTree& b);

// The base under `root` a node a line, in pre-order: depth, bounded path, name,
// question, each after a tab; «[пароль]» ends the line of a node with a
// password, which is never shown. Tabs, line breaks and "\" in texts are
// written \t, \n, \r and \\, so a line is a node. Linear in the base's size.
void BaseText(const link& root, const std::function<void(const QString& line)>& put);

}  // namespace brivel
