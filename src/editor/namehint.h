#pragma once
// What the name field tells the author as they type: that the name as it
// stands would keep the base from being saved, why, in plain words, and a name
// that would do.

#include <QString>

namespace brivel {

class LiveCheck;
class link;

// Empty when the name is fine.
QString NameHint(LiveCheck& live, const link& node);

}  // namespace brivel
