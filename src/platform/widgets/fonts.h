#pragma once
// Fonts the program brings along: free look-alikes of Tahoma and MS Sans Serif
// with Cyrillic, which Debian's fonts-wine installs outside fontconfig's folders.

#include <QString>

namespace brivel {

// The default folder of those fonts.
QString BundledFontFolder();

// Adds the fonts found in `folder` to the application's fonts; a missing
// folder or file is no error. Returns how many were added.
int LoadBundledFonts(const QString& folder = BundledFontFolder());

}  // namespace brivel
