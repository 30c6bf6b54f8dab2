#include "shell/mdlmain.h"

#include "platform/dialogs.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/qtdialogs.h"
#include "platform/widgets/standardiconstyle.h"
#include "shell/mdi.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace brivel::mdlMain {

Mode AccessMode = Mode::User;

// The arguments `my base.bz` and `x` give `"my base.bz" x`.
QString CommandLine(const QStringList& arguments) {
  QStringList written;
  written.reserve(arguments.size());
  for (const QString& argument : arguments) {
    const bool quote = argument.isEmpty() || argument.contains(u' ') || argument.contains(u'"');
    written << (quote ? u'"' + argument + u'"' : argument);
  }
  return written.join(u' ');
}

int Run(const QStringList& arguments) {
  // The standard buttons (Yes, No, Cancel, OK) speak Russian whatever the locale.
  QTranslator qtTranslator;
  if (qtTranslator.load(u"qtbase_ru"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTranslator);

  // Before any window: both kinds of child window use them.
  LoadBundledFonts();
  AccessMode = Mode::User;
  MDI window;
  window.Form_Load(CommandLine(arguments));
  window.show();
  // What a crash left unsaved is offered once the window stands.
  QTimer::singleShot(0, &window, [&window] { window.OfferRecovery(); });
  return QApplication::exec();
}

int Main(int argc, char** argv) {
  FontConfigReading fontConfig;
  QApplication app(argc, argv);
  fontConfig.Finish();
  QApplication::setOrganizationName(u"Brivel"_s);
  QApplication::setApplicationName(u"Brivel"_s);
  InstallStandardIconStyle();

  QtDialogs dialogs;
  Dialogs* previous = InstallDialogs(&dialogs);
  // mid(1) drops the program's own name.
  const int rc = Run(QApplication::arguments().mid(1));
  // Done before `dialogs` goes out of scope, so no pointer to it stays installed.
  InstallDialogs(previous);
  return rc;
}

}  // namespace brivel::mdlMain
