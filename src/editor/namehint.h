#pragma once
// What the name field tells the author as they type: that the name as it
// stands would keep the base from being saved, why, in plain words, and a name
// that would do.

#include <QString>

namespace brivel {

class LiveCheck;
class link;

struct NameAdvice {
  QString why;   // empty when the name is fine
  QString name;  // the name that would do
};

NameAdvice AdviseName(LiveCheck& live, const link& node);
// The advice as the hint shows it: the suggested name a link that takes it.
QString NameHintText(const NameAdvice& advice);

}  // namespace brivel
