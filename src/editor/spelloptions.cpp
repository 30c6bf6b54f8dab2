/*
 * Shows which words the spell check skips as three check boxes and passes the choice to the shared
 * SpellHub. The dialog is filled from the hub's options and read back by Options(); only OK hands
 * the result to SetOptions, which stores it and signals the editors, while Cancel changes nothing.
 */
#include "editor/spelloptions.h"

#include "editor/spellfields.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace brivel {

SpellOptionsDialog::SpellOptionsDialog(const SpellOptions& options, QWidget* parent)
    : QDialog(parent) {
  setObjectName(u"frmSpelling"_s);
  setWindowTitle(u"Орфография"_s);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(u"Не проверять слова:"_s, this));
  auto box = [&](const QString& name, const QString& text, bool on) {
    auto* b = new QCheckBox(text, this);
    b->setObjectName(name);
    b->setChecked(on);
    layout->addWidget(b);
    return b;
  };
  SkipLatin = box(u"Check1"_s, u"написанные латиницей"_s, options.skipLatin);
  SkipDigits = box(u"Check2"_s, u"с цифрами"_s, options.skipDigits);
  SkipCapitals = box(u"Check3"_s, u"из одних заглавных букв (сокращения)"_s, options.skipCapitals);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

SpellOptions SpellOptionsDialog::Options() const {
  // Starts from a default SpellOptions, not from the one the dialog was given: an option added
  // without a box here would fall back to its default on OK.
  SpellOptions o;
  o.skipLatin = SkipLatin->isChecked();
  o.skipDigits = SkipDigits->isChecked();
  o.skipCapitals = SkipCapitals->isChecked();
  return o;
}

void EditSpellOptions(QWidget* parent) {
  QString why;
  // Without a dictionary the reason is shown on every call, unlike SayWhyNot, and the dialog does
  // not open.
  if (!Dictionary::Russian(&why)) {
    MsgBox(why, MsgButtons::OK, QString(), MsgIcon::Warning);
    return;
  }
  SpellOptionsDialog dialog(SpellHub::Instance().Options(), parent);
  if (dialog.exec() == QDialog::Accepted) SpellHub::Instance().SetOptions(dialog.Options());
}

}  // namespace brivel
