#pragma once
// The extras of a base's nodes as the exports carry them: JSON holds notes,
// explanations and pictures (base64) beside each node, and reads them back;
// the web page holds explanations and pictures (data: addresses), never notes.

#include "model/companion.h"
#include "model/fileresult.h"

#include <QJsonValue>
#include <QString>

namespace brivel {

class link;

// The extras of the base `node` stands in; nullptr when it has none at all,
// so that a base without extras exports as it always did.
const Companion* ExtrasOf(const link& node);

// `, "extras": {...}` for a node that has any; nothing otherwise.
void AppendJsonExtras(QString& out, const NodeExtras& extras, const QStringList& words = {});
// The record's "extras" into `node`'s base; false with the fault's words.
bool ReadJsonExtras(const QJsonValue& value, link& node, QString* fault);

// A picture as a data: address, by its bytes' kind; empty when they are no
// picture a page can show.
QString PictureDataUrl(const QByteArray& data);

}  // namespace brivel
