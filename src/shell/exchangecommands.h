#pragma once
// "Файл → Экспорт" and "Файл → Импорт": a window's base out to another
// format, and a file of another format in as a new base in an editor window.

#include "exchange/exchange.h"

#include <functional>

namespace brivel {

class ChildWindow;
class CommonDialog;
class frmEditor;

// Asks through `dialog` where to write the base of `child` in `format`, and
// writes it. False when nothing was written (cancelled, still loading, or a
// failure, which the user has been told).
bool ExportChild(ChildWindow& child, ExchangeFormat format, CommonDialog& dialog);

// Asks through `dialog` for a file of `format` and reads it whole. Only a base
// read and checked whole reaches a window: `newEditor` is called then, and its
// fresh base is replaced by the one read, unsaved and without a file. A base
// with an editing password is opened only with it, as "Открыть" does. Returns
// the editor, or nullptr (cancelled, or refused with a message).
// The file is read on a thread of its own; an import that takes longer than
// ImportProgressDelayMs shows a modal progress whose «Прервать» stops it,
// opening nothing and saying nothing more.
frmEditor* ImportToEditor(ExchangeFormat format, CommonDialog& dialog,
                          const std::function<frmEditor*()>& newEditor);
// Tests shorten it to see the progress at once.
extern int ImportProgressDelayMs;

}  // namespace brivel
