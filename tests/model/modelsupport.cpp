/*
 * Builds, loads and saves knowledge bases for the model tests and turns the results into text that
 * can be compared. Trees and views become lists of strings, so a mismatch prints readably. Loads
 * and saves go through ReadKnow and WriteKnow over memory buffers, while a second, simpler reader
 * works on lines already split, as a yardstick for the real one.
 */
#include "modelsupport.h"

#include "model/knowfile.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace brivel {

LinkPtr addNode(Emmulator& know, const LinkPtr& parent, const QString& name,
                const QString& question, const QString& password) {
  LinkPtr node = know.CreateSubLink(parent, name);
  // When CreateSubLink gives no node, the null goes back to the caller and the texts are dropped.
  if (node) {
    node->Question = question;
    node->Password = password;
  }
  return node;
}

namespace {
QString spelled(const QString& s) {
  QString out;
  for (QChar c : s) {
    // CR LF becomes \13;\10;. The backslash is spelled too, as \92;, so a text that literally
    // holds \13; cannot pass for a CR.
    if (c.unicode() < 32 || c == u'\\')
      out += u'\\' + QString::number(c.unicode()) + u';';
    else
      out += c;
  }
  return out;
}
}  // namespace

std::vector<QString> outline(const LinkPtr& root) {
  std::vector<QString> lines;
  if (!root) return lines;
  struct Frame {
    const link* node;
    int depth;
  };
  // An explicit stack instead of recursion, so a very deep tree cannot exhaust the call stack.
  std::vector<Frame> pending{{root.get(), 0}};
  while (!pending.empty()) {
    const Frame f = pending.back();
    pending.pop_back();
    lines.push_back(QString::number(f.depth) + u' ' + spelled(f.node->Name) + u" | "_s +
                    spelled(f.node->Question) + u" | "_s + spelled(f.node->Password));
    // Pushed last to first, so the first child is popped next and the lines come out in pre-order.
    for (auto it = f.node->Childs.end(); it != f.node->Childs.begin();) {
      --it;
      pending.push_back({it->get(), f.depth + 1});
    }
  }
  return lines;
}

std::vector<QString> itemsOf(const TreeView& view) {
  std::vector<QString> items;
  for (std::int32_t i = 1; i <= view.Nodes.Count(); ++i) {
    const TreeItem item = view.Nodes(i);
    items.push_back(item.Key() + u'|' + item.Text() + u'|' + QString::number(item.Image()) + u'|' +
                    item.Parent().Key());
  }
  return items;
}

bool referenceLoad(Emmulator& know, const QStringList& lines) {
  const LinkPtr root = know.GetRootLink();
  if (!root || lines.isEmpty()) return false;
  const QStringList first = lines.front().split(u'|');
  // Named before the field count is checked, so a first record that is too short still names the
  // root.
  root->Name = first.value(0);
  if (first.size() < 3) return false;
  root->Question = link::EnCode(first[2]);
  root->Password = first.size() >= 4 ? link::EnCode(first[3]) : QString();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList f = lines[i].split(u'|');
    // Nodes added by earlier lines stay in the tree when a later line fails.
    if (f.size() < 3) return false;
    const LinkPtr parent = root->GetLinkFromName(f[1]);
    if (!parent) return false;
    const LinkPtr node = know.CreateSubLink(parent, QString());
    node->Name = f[0];
    node->Question = link::EnCode(f[2]);
    node->Password = f.size() >= 4 ? link::EnCode(f[3]) : QString();
  }
  return true;
}

bool loadBytes(Emmulator& know, const QByteArray& bytes) {
  QBuffer buffer;
  // Must precede open(): QBuffer ignores setData while it is open.
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadKnow(know, &buffer).ok;
}

QByteArray saveBytes(Emmulator& know, bool* ok) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const FileResult result = WriteKnow(know, &buffer);
  if (ok) *ok = result.ok;
  // After a failed write this is whatever was written so far, so callers that care pass `ok`.
  return buffer.data();
}

}  // namespace brivel
