#pragma once
// The window of one tree diagram: a zoomable view of it (Ctrl+wheel, +/-, fit
// to the window) and its export to SVG, PNG or PDF.

#include "diagram/layout/graphvizlayout.h"
#include "platform/commondialog.h"

#include <QGraphicsView>
#include <QWidget>

#include <memory>

class QGraphicsScene;

namespace brivel {

// A graphics view whose Ctrl+wheel zooms about the mouse.
class DiagramView : public QGraphicsView {
  Q_OBJECT

 public:
  using QGraphicsView::QGraphicsView;
  double Zoom() const { return transform().m11(); }
  void SetZoom(double zoom);  // within the limits below

  static constexpr double kMinZoom = 0.01, kMaxZoom = 8;

 protected:
  void wheelEvent(QWheelEvent* event) override;
};

class DiagramWindow : public QWidget {
  Q_OBJECT

 public:
  // A window of its own (Qt::Window) that goes with `parent`.
  explicit DiagramWindow(std::shared_ptr<const DiagramLayout> layout, QWidget* parent = nullptr);

  void ZoomIn();
  void ZoomOut();
  void FitToWindow();
  // The file of the base drawn: a first export starts in its folder.
  void SetBaseFile(const QString& path);
  // Asks for a file through the save dialog and writes the diagram there.
  void Export();
  // Writes the diagram to `path`; a failure is reported. True when written.
  bool ExportTo(const QString& path);

  DiagramView& View() const { return *view_; }
  QGraphicsScene& Scene() const { return *scene_; }
  const DiagramLayout& Layout() const { return *layout_; }
  // The window's caption for a diagram of `title`.
  static QString Caption(const QString& title);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::shared_ptr<const DiagramLayout> layout_;
  QGraphicsScene* scene_;
  DiagramView* view_;
  CommonDialog exportFile_;
  QString baseFile_;  // the base drawn: no export replaces it
  bool fitted_ = false;
};

}  // namespace brivel
