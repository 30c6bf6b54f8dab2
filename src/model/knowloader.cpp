// The reading of the knowledge-base file: every reader of a .bz goes through
// this one record loop, whole or in slices.

#include "model/knowloader.h"

#include "model/knowfile.h"
#include "model/nameindex.h"
#include "model/textarena.h"
#include "model/treewatch.h"
#include "platform/textstream.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kOpenError = u"Ошибка при открытии файла"_s;
const QString kCannotOpen = u"Невозможно открыть базу знаний."_s;

// Between two looks at the clock: a record costs about a microsecond.
constexpr std::int64_t kClockEvery = 64;
constexpr std::int64_t kSizeAfter = 4096;

// The fields of one record, as views into the line.
struct Record {
  QStringView field[4];
  int count = 0;
};

Record split(QStringView line) {
  Record r;
  qsizetype from = 0;
  for (;;) {
    const qsizetype bar = line.indexOf(u'|', from);
    if (r.count < 4) r.field[r.count] = line.mid(from, bar < 0 ? -1 : bar - from);
    ++r.count;
    if (bar < 0 || r.count > 4) break;  // fields after the fourth are ignored
    from = bar + 1;
  }
  return r;
}

}  // namespace

KnowLoader::KnowLoader(Emmulator& know, const QString& path) {
  if (know.Watch) know.Watch->Replaced();
  clock_.start();
  OpenStatus status = OpenStatus::Unreadable;
  std::unique_ptr<QFile> file = OpenRegularFile(path, &status);
  if (status == OpenStatus::NotRegular) {
    know.Change = true;  // no stream was obtained
    done_ = true;
    result_ = {false, kCannotOpen};
    return;
  }
  if (!file) {
    done_ = true;
    result_ = {false, kOpenError};
    return;
  }
  total_ = file->size();
  ownReader_ = std::make_unique<TextReader>(file.get());
  file_ = std::move(file);
  ts_ = ownReader_.get();
  know.Change = true;
  begin(know.GetRootLink());
}

KnowLoader::KnowLoader(Emmulator& know, QIODevice* device) {
  clock_.start();
  if (device && !device->isSequential()) total_ = device->size() - device->pos();
  ownReader_ = std::make_unique<TextReader>(device);
  ts_ = ownReader_.get();
  know.Change = true;
  begin(know.GetRootLink());
}

KnowLoader::KnowLoader(link& root, TextReader& ts) : ts_(&ts), root_(&root) { clock_.start(); }

KnowLoader::~KnowLoader() = default;

QString KnowLoader::coded(QStringView field) {
  return EnCodeKeeps(field) ? text_->Add(field) : link::EnCode(field);
}

void KnowLoader::begin(const LinkPtr& root) {
  root_ = root.get();
  if (!root_) finish(false);
}

namespace {

QString unreadLine() {
  return u"не прочитана: она длиннее %1 знаков или файл не читается."_s.arg(kMaxLineChars);
}
QString notARecord() { return u"это не запись базы знаний «имя|родитель|вопрос|пароль»."_s; }

}  // namespace

void KnowLoader::faultAt(const QString& why) { fault_ = u"строка %1: "_s.arg(records_ + 1) + why; }

bool KnowLoader::readFirst() {
  firstRead_ = true;
  text_ = std::make_unique<TextArena>();
  const bool empty = ts_->AtEndOfStream();
  const Record first = split(ts_->ReadLineView());
  if (!ts_->ok()) {
    if (empty)
      fault_ = u"файл пуст."_s;
    else
      faultAt(unreadLine());
    return false;
  }
  root_->Name = text_->Add(first.field[0]);
  if (first.count < 3) {
    faultAt(notARecord());
    return false;
  }
  root_->Question = coded(first.field[2]);
  root_->Password = first.count >= 4 ? coded(first.field[3]) : QString();
  container_ = root_->Emmulator;
  if (!container_) return false;
  rootWasLeaf_ = root_->Childs.isEmpty() && container_->Links.Count() == 1 &&
                 container_->Links.Item(1).get() == root_;
  batch_.emplace(*container_);
  index_ = std::make_unique<NameIndex>(root_->Root());
  records_ = 1;
  return true;
}

bool KnowLoader::Step(const Budget& budget) {
  if (done_) return false;
  const bool timed = budget.time != std::chrono::nanoseconds::max();
  const auto deadline = timed ? std::chrono::steady_clock::now() + budget.time
                              : std::chrono::steady_clock::time_point::max();
  std::int64_t n = 0;
  if (!firstRead_) {
    if (!readFirst()) {
      finish(false);
      return false;
    }
    ++n;
  }
  while (!ts_->AtEndOfStream()) {
    if (n >= budget.records) return true;
    if (timed && n > 0 && n % kClockEvery == 0 && std::chrono::steady_clock::now() >= deadline)
      return true;
    ++n;
    const Record r = split(ts_->ReadLineView());
    if (!ts_->ok() || r.count < 3) {
      faultAt(ts_->ok() ? notARecord() : unreadLine());
      finish(false);
      return false;
    }
    const std::uint32_t hash = index_->Prefetch(r.field[0]);
    const LinkPtr parent = index_->Find(r.field[1]);
    if (!parent) {
      constexpr qsizetype kShown = 80;
      const QStringView name = r.field[1];
      faultAt(u"узла «%1», названного родителем, нет выше в файле."_s.arg(
          name.size() > kShown ? name.left(kShown).toString() + u'…' : name.toString()));
      finish(false);
      return false;
    }
    const LinkPtr node = container_->CreateSubLink(parent, QString());
    ++created_;
    ++records_;
    node->Name = text_->Add(r.field[0]);
    node->Question = coded(r.field[2]);
    if (r.count >= 4) node->Password = coded(r.field[3]);
    index_->Appended(parent, node, hash);
    // Once the records have shown their length, the index takes the size the
    // file calls for instead of doubling its way there (early records tend to
    // be the shorter, so the guess errs on the roomy side).
    if (records_ == kSizeAfter && total_ > 0)
      index_->Reserve(std::size_t(total_ / std::max<std::int64_t>(1, BytesDone() / records_)));
  }
  if (ts_->ok()) container_->RefreshTree();
  finish(ts_->ok());
  return false;
}

void KnowLoader::finish(bool ok) {
  done_ = true;
  if (!ok && result_.ok) result_ = {false, kOpenError};
  // What the reading needed goes before the view is drawn.
  index_.reset();
  text_.reset();
  if (ownReader_) ownReader_->Close();
  file_.reset();
  // The tree holds the records read, and nothing else when the root was a leaf.
  if (container_ && batch_ && rootWasLeaf_) container_->NodesHint = records_;
  batch_.reset();  // the view shows every node read, also when reading stopped
}

void KnowLoader::Cancel() {
  if (done_) return;
  cancelled_ = true;
  result_ = {false, CancelledMessage(Records())};
  finish(false);
}

std::int64_t KnowLoader::BytesDone() const { return ts_ ? ts_->BytesRead() : 0; }

QString KnowLoader::CancelledMessage(std::int64_t records) {
  return u"Загрузка базы знаний прервана. Прочитано записей: %1; консультация пойдёт только по "
         u"прочитанной части базы."_s.arg(records);
}

// The whole file in one step.

bool link::ReadLinkToTextStream(TextReader& ts, std::int64_t* appended) {
  KnowLoader loader(*this, ts);
  loader.Step(KnowLoader::Budget::Unlimited());
  if (appended) *appended = loader.Appended();
  return loader.Result().ok;
}

FileResult ReadKnow(Emmulator& know, QIODevice* device, std::int64_t* appended) {
  KnowLoader loader(know, device);
  loader.Step(KnowLoader::Budget::Unlimited());
  if (appended) *appended = loader.Appended();
  return loader.Result();
}

FileResult LoadKnowFile(Emmulator& know, const QString& path, std::int64_t* appended) {
  KnowLoader loader(know, path);
  loader.Step(KnowLoader::Budget::Unlimited());
  if (appended) *appended = loader.Appended();
  return loader.Result();
}

}  // namespace brivel
