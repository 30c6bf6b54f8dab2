#pragma once
// "Орфография…": which words the spell check passes over.

#include "model/spell/words.h"

#include <QDialog>

class QCheckBox;

namespace brivel {

class SpellOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  SpellOptionsDialog(const SpellOptions& options, QWidget* parent);
  SpellOptions Options() const;

  QCheckBox* SkipLatin = nullptr;
  QCheckBox* SkipDigits = nullptr;
  QCheckBox* SkipCapitals = nullptr;
};

// Shows the dialog over `parent`; on OK every editor marks by the new choice.
void EditSpellOptions(QWidget* parent);

}  // namespace brivel
