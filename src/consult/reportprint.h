#pragma once
// The consultation report on paper: its pages as HTML for A4, and the two ways
// out, a PDF file and the system's printer.

#include "consult/engine/report.h"
#include "model/fileresult.h"

#include <QPageLayout>
#include <QString>

#include <memory>

class QIODevice;
class QPrinter;
class QTextDocument;
class QWidget;

namespace brivel {

// The report as one HTML page: a title, the base, the date and time, the
// questions with their answers, the conclusion. Texts are escaped; their line
// breaks are kept.
QString ReportHtml(const ConsultationReport& report);
// ReportHtml as a document whose lines wrap, a word too long for a line
// included, titled for the PDF's properties.
std::unique_ptr<QTextDocument> ReportDocument(const ConsultationReport& report);
// A4, portrait; with the document's own, margins of 2.5 cm, within any printer's reach.
QPageLayout ReportPageLayout();

// The document as PDF on `device`. Fails when the device takes any write short,
// and, writing nothing, for a document of more pages than a PDF can lay out.
FileResult WriteReportPdf(const QTextDocument& document, QIODevice* device);
// The document as the PDF file `path`. The file is there only once it is
// written whole: a failed save leaves whatever stood at `path` as it was.
FileResult SaveReportPdf(const QTextDocument& document, const QString& path,
                         const QStringList& inputs = {});

// The printer the print dialog starts from: A4, the document's title, and
// `pdfPath` as the file its PDF printer proposes.
void SetUpReportPrinter(QPrinter& printer, const QTextDocument& document, const QString& pdfPath);
// Asks for a printer with the system's print dialog and prints the document;
// a PDF file chosen there is written as SaveReportPdf writes it, and its path
// goes to `writtenPdf`. False when the user cancelled or printing failed or
// the document is too large to lay out (the user has been told).
bool PrintReport(const QTextDocument& document, QWidget* parent, const QString& pdfPath,
                 QString* writtenPdf = nullptr, const QStringList& inputs = {});

}  // namespace brivel
