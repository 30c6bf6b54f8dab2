#pragma once
// A diagram into a file: SVG as Graphviz wrote it, PNG and PDF drawn from the
// scene the window shows. The file is replaced whole or not at all.

#include "diagram/layout/graphvizlayout.h"
#include "model/fileresult.h"

#include <QString>

class QGraphicsScene;

namespace brivel {

// The filter of the save dialog: "Рисунок SVG (*.svg)|*.svg|…".
QString DiagramExportFilter();

// Writes the format the path's suffix names (.svg, .png, .pdf).
// `inputs`: files the picture is drawn from, which it never replaces (the base).
FileResult ExportDiagram(const DiagramLayout& layout, QGraphicsScene& scene, const QString& path,
                         const QStringList& inputs = {});

}  // namespace brivel
