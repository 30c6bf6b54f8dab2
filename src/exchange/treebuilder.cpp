/*
 * Grows an import's tree inside a batch on the container, then checks it node by node before
 * letting it stay. The constructor plants the root and opens the batch, Add and AddUnder create
 * nodes through the container, and Finish runs the check. Until that succeeds kept_ is false, and
 * the destructor then empties the container.
 */
#include "exchange/treebuilder.h"

#include "model/nodename.h"
#include "model/storable.h"
#include "model/walk.h"

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kCannotImport = u"Невозможно импортировать базу знаний"_s;

QString nodeFault(const link& node, const QString& why, std::int64_t depth = -1) {
  // Named as a refused save names it.
  return kCannotImport + u": узел «"_s + BoundedPath(node, depth) + u"» "_s + why;
}

// The first node the .bz cannot hold as it is, by the writer's own rules.
QString firstUnstorable(const link& root) {
  QString why;
  ReadBack readBack;
  auto fields = [&](const link& node, QStringView parentName, std::int32_t depth) {
    if (!RecordFits(node, parentName)) {
      why = nodeFault(node, TooLongText(), depth);
      return false;
    }
    const Flaws flaws = FieldFlaws(node);
    if (flaws == 0) return true;
    // Other flaws are named ahead of an unencodable character, which is reported only when it is
    // the sole one.
    const Flaws record = flaws & ~FlawBit(Unstorable::Unencodable);
    why = nodeFault(
        node, UnstorableText(record ? FirstRecordFlaw(record) : Unstorable::Unencodable), depth);
    return false;
  };
  // The walk below starts at the root's children, so the root goes through both checks here first.
  readBack.Next(root, 0);
  if (!fields(root, QStringView(), 0)) return why;
  WalkSubtree(root,
              [&](const LinkPtr& child, const link& parent, std::int32_t, std::int32_t depth) {
                if (!readBack.Next(*child, depth)) {
                  why = nodeFault(*child,
                                  u"при чтении из файла .bz окажется под узлом «"_s +
                                      BoundedPath(TakenFor(*child, parent)) +
                                      u"», а не под своим родителем с тем же именем."_s,
                                  depth);
                  return false;
                }
                return fields(*child, parent.Name, depth);
              });
  return why;
}

}  // namespace

TreeBuilder::TreeBuilder(Emmulator& know) : know_(know) {
  plant();
  batch_.emplace(know_);
}

void TreeBuilder::plant() {
  know_.CreateRootLink();
  root_ = know_.Links.Item(1);
  root_->Name.clear();
  path_.assign(1, root_.get());
}

void TreeBuilder::Restart() {
  root_.reset();
  know_.Links.Clear();
  plant();
}

TreeBuilder::~TreeBuilder() {
  if (kept_) return;
  // Cleared while the batch is still open; Change is reset last, so that neither step before it
  // leaves the container marked as modified.
  know_.Links.Clear();
  batch_.reset();
  know_.Change = false;
}

link& TreeBuilder::append(link& parent) {
  const LinkPtr node = know_.CreateSubLink(parent.shared_from_this(), QString());
  return *node;
}

link& TreeBuilder::Add(std::int32_t depth) {
  // Keeps the ancestors at depths 0 to depth - 1: with root, A and B on the path, Add(1) cuts it
  // to the root, and the new node becomes a sibling of A.
  path_.resize(std::size_t(depth));
  link& node = append(*path_.back());
  path_.push_back(&node);
  return node;
}

link& TreeBuilder::AddUnder(link& parent) {
  // Only the root stays, so the next Add can only use depth 1.
  path_.resize(1);
  return append(parent);
}

FileResult TreeBuilder::Finish() {
  if (const QString why = firstUnstorable(*root_); !why.isEmpty()) return {false, why, true};
  kept_ = true;
  know_.RefreshTree();
  batch_.reset();
  return {};
}

FileResult LineFault(std::int64_t line, const QString& fault) {
  // arg fills the literal alone, so a percent sign in the fault stays as it is.
  return {false, kCannotImport + u": строка %1: "_s.arg(line) + fault};
}

QString NotUtf8() { return u"текст не в кодировке UTF-8."_s; }

FileResult ReadFailed() { return {false, kCannotImport + u": ошибка чтения файла."_s}; }

}  // namespace brivel
