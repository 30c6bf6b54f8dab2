/*
 * Shows a consultation report and hands the same content to the printer or to a PDF file.
 * SetReport builds the document that both button handlers read, and the constructor calls it, so
 * there is one before a click can arrive. The handlers share the proposed path and the list of
 * input files.
 */
#include "consult/frmreport.h"

#include "consult/reportprint.h"
#include "platform/dialogs.h"
#include "platform/widgets/filewritten.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace brivel {

frmReport::frmReport(const ConsultationReport& report, CommonDialog& file, QWidget* parent)
    : QDialog(parent), file_(file) {
  file_.Filter = u"PDF (*.pdf)|*.pdf"_s;
  setObjectName(u"frmReport"_s);
  setWindowTitle(u"Отчёт о консультации"_s);
  Text1 = new QTextBrowser(this);
  Text1->setObjectName(u"Text1"_s);
  // A click on a link must not load another page in place of the report.
  Text1->setOpenLinks(false);
  auto* buttons = new QDialogButtonBox(this);
  PrintButton = buttons->addButton(u"Печать…"_s, QDialogButtonBox::ActionRole);
  PrintButton->setObjectName(u"PrintButton"_s);
  PdfButton = buttons->addButton(u"Сохранить в PDF…"_s, QDialogButtonBox::ActionRole);
  PdfButton->setObjectName(u"PdfButton"_s);
  CloseButton = buttons->addButton(u"Закрыть"_s, QDialogButtonBox::RejectRole);
  CloseButton->setObjectName(u"CloseButton"_s);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Text1);
  layout->addWidget(buttons);
  connect(PrintButton, &QPushButton::clicked, this, &frmReport::PrintButton_Click);
  connect(PdfButton, &QPushButton::clicked, this, &frmReport::PdfButton_Click);
  // Only CloseButton has the reject role; the two action buttons need connections of their own.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(640, 720);
  SetReport(report);
}

frmReport::~frmReport() = default;

void frmReport::SetReport(const ConsultationReport& report) {
  // The previous document is destroyed here, so a reference taken earlier from Document() is no
  // longer valid.
  document_ = ReportDocument(report);
  // The view gets a copy: the one printed keeps the page layout of paper.
  Text1->setDocument(document_->clone(Text1));
}

QString frmReport::ProposedPdf() const { return file_.ProposedPath(u"Отчёт о консультации.pdf"_s); }

void frmReport::PrintButton_Click() {
  QString written;
  // Success with an empty name means the report went to a printer: there is no file to remember or
  // show.
  if (!PrintReport(*document_, this, ProposedPdf(), &written, Inputs) || written.isEmpty()) return;
  file_.Chosen(written);
  ShowFileWritten(written, this);
}

bool frmReport::PdfButton_Click() {
  file_.FileName = ProposedPdf();
  if (!file_.ShowSave()) return false;
  const FileResult result = SaveReportPdf(*document_, file_.FileName, Inputs);
  if (!result.ok) {
    // SaveReportPdf has already put the path and the reason into the message.
    MsgBox(result.message, MsgButtons::OK);
    return false;
  }
  ShowFileWritten(file_.FileName, this);
  return true;
}

}  // namespace brivel
