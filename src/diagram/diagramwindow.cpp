/*
 * Shows one laid-out diagram in a window, lets the user zoom it, and exports it. The constructor
 * draws the layout into a scene once; after that the toolbar, its shortcuts and Ctrl+wheel change
 * only the view's transform, which itself holds the current zoom. The first show picks the
 * starting zoom, because the room for the view is known only then. Export asks for a path and
 * hands it to ExportTo, which writes from the same layout and scene and reports failures itself.
 */
#include "diagram/diagramwindow.h"

#include "diagram/diagramexport.h"
#include "diagram/diagramscene.h"
#include "platform/commondialog.h"
#include "platform/dialogs.h"
#include "platform/widgets/closekeys.h"
#include "platform/widgets/filewritten.h"

#include <QAction>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QKeySequence>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {
constexpr double kZoomStep = 1.25;
}

// Replaces the transform rather than multiplying it, so clamped steps leave no remainder behind:
// at the upper limit, one step out starts from exactly 8.
void DiagramView::SetZoom(double zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  setTransform(QTransform::fromScale(zoom, zoom));
}

void DiagramView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QGraphicsView::wheelEvent(event);
    return;
  }
  // One notch of a common wheel is 120 units. Finer devices send parts of it: 60 units zoom by the
  // square root of 1.25, about 1.12.
  const double steps = event->angleDelta().y() / 120.0;
  // The mouse is the anchor for this change only; the toolbar's zoom keeps the centre of the view
  // in place.
  const ViewportAnchor anchor = transformationAnchor();
  setTransformationAnchor(AnchorUnderMouse);
  SetZoom(Zoom() * std::pow(kZoomStep, steps));
  setTransformationAnchor(anchor);
  event->accept();
}

QString DiagramWindow::Caption(const QString& title) {
  return title.isEmpty() ? u"Схема дерева"_s : u"Схема дерева — %1"_s.arg(title);
}

DiagramWindow::DiagramWindow(std::shared_ptr<const DiagramLayout> layout, QWidget* parent)
    : QWidget(parent, Qt::Window),
      layout_(std::move(layout)),
      scene_(new QGraphicsScene(this)),
      view_(new DiagramView(scene_)) {
  // Closing deletes the window, so it must be created with new, and plain pointers to it dangle
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(u"DiagramWindow"_s);
  AddCloseKeys(this);
  // The parameter has been moved from by now; only layout_ is valid here.
  setWindowTitle(Caption(layout_->Title.simplified()));
  DrawDiagram(*scene_, *layout_);
  view_->setObjectName(u"View"_s);
  view_->setDragMode(QGraphicsView::ScrollHandDrag);
  view_->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  view_->setTransformationAnchor(QGraphicsView::AnchorViewCenter);
  view_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  auto* bar = new QToolBar(this);
  auto action = [this, bar](const QString& text, QList<QKeySequence> keys, auto slot) {
    QAction* a = bar->addAction(text);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    // The tooltip names the first key, so the list must not be empty.
    a->setToolTip(u"%1 (%2)"_s.arg(text, keys.front().toString(QKeySequence::NativeText)));
    connect(a, &QAction::triggered, this, slot);
  };
  action(u"Крупнее"_s,
         {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence::ZoomIn},
         &DiagramWindow::ZoomIn);
  action(u"Мельче"_s, {QKeySequence(Qt::Key_Minus), QKeySequence::ZoomOut},
         &DiagramWindow::ZoomOut);
  action(u"По размеру окна"_s, {QKeySequence(Qt::Key_0), QKeySequence(Qt::CTRL | Qt::Key_0)},
         &DiagramWindow::FitToWindow);
  bar->addSeparator();
  action(u"Сохранить как…"_s, {QKeySequence::Save}, &DiagramWindow::Export);

  auto* layoutBox = new QVBoxLayout(this);
  layoutBox->setContentsMargins(0, 0, 0, 0);
  layoutBox->setSpacing(0);
  layoutBox->addWidget(bar);
  // The view was created without a parent; adding it here gives it to the window, which then
  // deletes it.
  layoutBox->addWidget(view_);
  resize(1000, 700);
}

void DiagramWindow::ZoomIn() { view_->SetZoom(view_->Zoom() * kZoomStep); }

void DiagramWindow::ZoomOut() { view_->SetZoom(view_->Zoom() / kZoomStep); }

void DiagramWindow::FitToWindow() {
  const QRectF rect = scene_->sceneRect();
  const QSize room = view_->viewport()->size();
  // An empty scene would make the division below one by zero.
  if (rect.isEmpty() || room.isEmpty()) return;
  // The tighter side decides: a scene of 2000 by 500 in a room of 1000 by 600 gets 0.5, not 1.2. A
  // small diagram is enlarged in the same way, up to kMaxZoom.
  view_->SetZoom(std::min(room.width() / rect.width(), room.height() / rect.height()));
  view_->centerOn(rect.center());
}

void DiagramWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later shows, such as after hiding the window, keep the zoom and position the user has chosen.
  if (fitted_) return;
  fitted_ = true;
  // A diagram larger than the window starts whole, a small one at its own size
  // from the top.
  const QRectF rect = scene_->sceneRect();
  const QSize room = view_->viewport()->size();
  if (rect.width() > room.width() || rect.height() > room.height()) {
    FitToWindow();
    // Below 0.35 the text would be tiny: a scene ten times as wide as the view starts at 0.35
    // instead of 0.1 and has to be scrolled.
    view_->SetZoom(std::max(view_->Zoom(), 0.35));
    view_->centerOn(rect.center());
    // centerOn has centred the height too; this goes back to the top and keeps the horizontal
    // centre.
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->minimum());
  }
}

void DiagramWindow::SetBaseFile(const QString& path) {
  baseFile_ = path;
  exportFile_.InitDir = BaseFolder(path);
}

void DiagramWindow::Export() {
  exportFile_.Filter = DiagramExportFilter();
  exportFile_.DialogTitle = u"Сохранить схему"_s;
  // A failed ExportTo has already shown its message, so only success is announced here.
  if (exportFile_.ShowSave() && ExportTo(exportFile_.FileName))
    ShowFileWritten(exportFile_.FileName, this);
}

bool DiagramWindow::ExportTo(const QString& path) {
  const FileResult result = ExportDiagram(*layout_, *scene_, path, {baseFile_});
  if (!result.ok) MsgBox(result.message, MsgButtons::OK, QString(), MsgIcon::Critical);
  return result.ok;
}

}  // namespace brivel
