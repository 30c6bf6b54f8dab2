#include "consult/reportprint.h"

#include "platform/dialogs.h"
#include "platform/safesave.h"
#include "platform/widgets/picture.h"

#include <QFont>
#include <QIODevice>
#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kCannotSave = u"Невозможно сохранить отчёт в файл "_s;

// Escaped for HTML, every kind of line break kept as one.
QString html(QString text) {
  text.replace(u"\r\n"_s, u"\n"_s);
  text.replace(u'\r', u'\n');
  text = text.toHtmlEscaped();
  text.replace(u'\n', u"<br>"_s);
  return text;
}

// Passes writes on to a device and remembers whether any was taken short: the
// PDF engine does not look at what its writes return.
class CheckedDevice : public QIODevice {
 public:
  explicit CheckedDevice(QIODevice* target) : target_(target) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  bool failed() const { return failed_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    qint64 done = 0;
    while (!failed_ && done < size) {
      const qint64 n = target_->write(data + done, size - done);
      if (n <= 0) failed_ = true;
      done += std::max<qint64>(n, 0);
    }
    return failed_ ? -1 : size;
  }

 private:
  QIODevice* target_;
  bool failed_ = false;
};

FileResult refuse(const QString& reason) { return FileResult{false, reason}; }

// Pages are laid out in device pixels held as 26.6 fixed point: a document
// taller than 2^25 pixels wraps round and prints as blank pages. A resolution
// of 300 dpi keeps thousands of pages within reach and text exact in a PDF.
constexpr int kResolution = 300;
constexpr double kMaxHeight = 25'000'000;  // pixels, short of 2^25

// Whether the document's pages stay within kMaxHeight at kResolution. Told
// before any layout, from its size: every paragraph as two lines (its margins),
// 40 characters to a line, generously tall lines.
bool fitsOnPaper(const QTextDocument& document) {
  const double lines = 2.0 * document.blockCount() + document.characterCount() / 40.0;
  const double lineHeight = 13.0 / 72.0 * kResolution * 1.3;
  return lines * lineHeight < kMaxHeight;
}

constexpr int kPictureWidth = 400;  // a picture in the report, at most, in pixels

QUrl PictureUrl(int index) { return QUrl(u"brivel-picture:%1"_s.arg(index)); }

// The pictures of a question, each a resource ReportDocument adds.
QString pictures(const QList<Picture>& list, int& next) {
  QString out;
  for (qsizetype i = 0; i < list.size(); ++i)
    out +=
        u"<p style=\"margin-left:24px\"><img src=\"%1\"></p>"_s.arg(PictureUrl(next++).toString());
  return out;
}

QString why(const QString& text) {
  if (text.isEmpty()) return {};
  return u"<p style=\"margin-top:2px; margin-left:24px\"><i>Почему:</i> %1</p>"_s.arg(html(text));
}

const QString kTooLarge = u"т.к отчёт слишком велик: в нём больше нескольких тысяч страниц."_s;

}  // namespace

QString ReportHtml(const ConsultationReport& report) {
  QString out;
  out += u"<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>"_s.arg(
      html(report.Title));
  out += u"<h1 align=\"center\">Отчёт о консультации</h1>"_s;
  out += u"<p><b>База знаний:</b> %1</p>"_s.arg(html(report.Title));
  if (!report.Comment.isEmpty())
    out += u"<p><b>Комментарий:</b> %1</p>"_s.arg(html(report.Comment));
  out += u"<p><b>Дата и время:</b> %1</p>"_s.arg(
      report.When.toString(u"dd.MM.yyyy HH:mm"_s).toHtmlEscaped());

  out += u"<h2>Вопросы и ответы</h2>"_s;
  if (report.Answers.empty()) out += u"<p>Ни на один вопрос ещё не дан ответ.</p>"_s;
  std::size_t number = 0;
  int picture = 0;
  for (const ReportAnswer& entry : report.Answers) {
    out += u"<p style=\"margin-top:8px; margin-bottom:0px\"><b>%1.</b> %2</p>"_s.arg(++number).arg(
        html(entry.Question));
    out += pictures(entry.Pictures, picture);
    out += u"<p style=\"margin-top:2px; margin-left:24px\">Ответ: <b>%1</b></p>"_s.arg(
        html(entry.Answer));
    out += why(entry.Why);
  }

  out += u"<h2>Заключение</h2>"_s;
  if (report.Concluded) {
    out += u"<p>%1</p>"_s.arg(html(report.Conclusion));
    out += pictures(report.ConclusionPictures, picture);
    out += why(report.ConclusionWhy);
  } else {
    out += u"<p><b>Консультация не завершена:</b> заключение ещё не получено.</p>"_s;
    if (!report.Pending.isEmpty())
      out += u"<p><b>Текущий вопрос:</b> %1</p>"_s.arg(html(report.Pending));
  }
  out += u"</body></html>"_s;
  return out;
}

std::unique_ptr<QTextDocument> ReportDocument(const ConsultationReport& report) {
  auto document = std::make_unique<QTextDocument>();
  QTextOption option = document->defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document->setDefaultTextOption(option);
  QFont font = document->defaultFont();
  font.setPointSize(11);
  document->setDefaultFont(font);
  // The pictures, in the order the page names them.
  int picture = 0;
  const auto add = [&](const QList<Picture>& list) {
    for (const Picture& p : list)
      document->addResource(QTextDocument::ImageResource, PictureUrl(picture++),
                            DrawPicture(p.Data, QSize(kPictureWidth, kPictureWidth)));
  };
  for (const ReportAnswer& entry : report.Answers) add(entry.Pictures);
  if (report.Concluded) add(report.ConclusionPictures);
  document->setHtml(ReportHtml(report));
  document->setMetaInformation(QTextDocument::DocumentTitle,
                               u"Отчёт о консультации — %1"_s.arg(report.Title));
  return document;
}

QPageLayout ReportPageLayout() {
  // QTextDocument::print puts 2 cm of its own inside these (and the page number
  // in its bottom one): 2.5 cm in all.
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                     QPageLayout::Millimeter);
}

FileResult WriteReportPdf(const QTextDocument& document, QIODevice* device) {
  if (!device || !device->isWritable()) return refuse(u"т.к файл не открыт для записи."_s);
  if (!fitsOnPaper(document)) return refuse(kTooLarge);
  CheckedDevice checked(device);
  {
    QPdfWriter writer(&checked);
    writer.setResolution(kResolution);
    writer.setPageLayout(ReportPageLayout());
    writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
    writer.setCreator(AppTitle());
    document.print(&writer);
  }  // the writer's end puts the last bytes out
  if (checked.failed()) return refuse(u"т.к произошла ошибка записи."_s);
  return FileResult{};
}

FileResult SaveReportPdf(const QTextDocument& document, const QString& path,
                         const QStringList& inputs) {
  FileResult result;
  SafeSave file(path, inputs);
  if (!file.begin()) {
    result = refuse(file.reason());
  } else {
    result = WriteReportPdf(document, &file);
    if (result.ok) file.commit();
    if (file.failure() != SafeSave::Failure::None) result = refuse(file.reason());
  }
  if (!result.ok) result.message = kCannotSave + path + u"\n"_s + result.message;
  return result;
}

void SetUpReportPrinter(QPrinter& printer, const QTextDocument& document, const QString& pdfPath) {
  printer.setResolution(kResolution);
  printer.setPageLayout(ReportPageLayout());
  printer.setDocName(document.metaInformation(QTextDocument::DocumentTitle));
  // The name alone switches the printer to a file; a real printer, where there
  // is one, stays the first choice.
  printer.setOutputFileName(pdfPath);
  printer.setOutputFormat(QPrinter::NativeFormat);
}

bool PrintReport(const QTextDocument& document, QWidget* parent, const QString& pdfPath,
                 QString* writtenPdf, const QStringList& inputs) {
  if (!fitsOnPaper(document)) {
    MsgBox(u"Невозможно напечатать отчёт о консультации, "_s + kTooLarge, MsgButtons::OK);
    return false;
  }
  QPrinter printer;
  SetUpReportPrinter(printer, document, pdfPath);
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(u"Печать отчёта"_s);
  if (dialog.exec() != QDialog::Accepted) return false;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    // A PDF file is written as "Сохранить в PDF…" writes it: whole or not at all.
    const QString path = printer.outputFileName();
    const FileResult result = SaveReportPdf(document, path, inputs);
    if (!result.ok) {
      MsgBox(result.message, MsgButtons::OK);
      return false;
    }
    if (writtenPdf) *writtenPdf = path;
    return true;
  }
  document.print(&printer);
  if (printer.printerState() == QPrinter::Error) {
    MsgBox(u"Не удалось напечатать отчёт о консультации."_s, MsgButtons::OK);
    return false;
  }
  return true;
}

}  // namespace brivel
