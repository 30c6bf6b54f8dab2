#include "shell/mdlmain.h"

#include "platform/dialogs.h"
#include "platform/widgets/qtdialogs.h"
#include "shell/mdi.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace brivel::mdlMain {

std::int16_t AccessMode = 0;

int Main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(u"Brivel"_s);
  QApplication::setApplicationName(u"Brivel"_s);

  // The standard buttons (Yes, No, Cancel, OK) speak Russian whatever the locale.
  QTranslator qtTranslator;
  if (qtTranslator.load(u"qtbase_ru"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTranslator);

  QtDialogs dialogs;
  Dialogs* previous = InstallDialogs(&dialogs);

  AccessMode = 0;
  int rc = 0;
  {
    MDI window;
    dialogs.setParentWidget(&window);
    // Everything after the program's name, as one string.
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();
    window.Form_Load(arguments.join(QLatin1Char(' ')));
    window.show();
    rc = app.exec();
  }
  InstallDialogs(previous);
  return rc;
}

}  // namespace brivel::mdlMain
