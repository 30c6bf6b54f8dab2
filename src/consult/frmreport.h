#pragma once
// The consultation report on screen, as it was when the window opened, with
// the two ways out: "Печать…" and "Сохранить в PDF…".

#include "consult/engine/report.h"
#include "platform/commondialog.h"

#include <QDialog>

#include <memory>

class QPushButton;
class QTextBrowser;
class QTextDocument;

namespace brivel {

class frmReport : public QDialog {
  Q_OBJECT

 public:
  // `file` keeps the PDF's folder and name between reports; it must outlive the window.
  frmReport(const ConsultationReport& report, CommonDialog& file, QWidget* parent = nullptr);
  ~frmReport() override;

  // Replaces what the window shows.
  void SetReport(const ConsultationReport& report);
  const QTextDocument& Document() const { return *document_; }

  // The PDF both buttons propose: the kept name (else «Отчёт о консультации.pdf»)
  // in the folder a PDF's dialog starts in.
  QString ProposedPdf() const;

  // The buttons' handlers; public so that tests drive them.
  void PrintButton_Click();
  // Asks for a file and writes the PDF; false when nothing was written (cancel
  // or a failure, which the user has been told of).
  bool PdfButton_Click();

  QTextBrowser* Text1 = nullptr;  // the report's pages, on screen
  QPushButton* PrintButton = nullptr;
  QPushButton* PdfButton = nullptr;
  QPushButton* CloseButton = nullptr;
  // The files the report is made from (its base): no PDF replaces them.
  QStringList Inputs;

 private:
  CommonDialog& file_;
  std::unique_ptr<QTextDocument> document_;
};

}  // namespace brivel
