#pragma once
// Fonts the program brings along: free look-alikes of Tahoma and MS Sans Serif
// with Cyrillic, which Debian's fonts-wine installs outside fontconfig's folders.

#include <QFont>
#include <QString>

#include <thread>

namespace brivel {

// The default folder of those fonts.
QString BundledFontFolder();

// Adds the fonts found in `folder` to the application's fonts; a missing
// folder or file is no error. Returns how many were added.
int LoadBundledFonts(const QString& folder = BundledFontFolder());

// The face for bold texts of the given size. The look-alike of Tahoma draws its
// bold at the regular weight; DejaVu Sans Condensed Bold is a true bold, Cyrillic
// too, as wide as Tahoma Bold within a pixel or two. Without the condensed faces
// (fonts-dejavu-extra) DejaVu Sans Bold stands in, somewhat wider.
QFont BoldFont(qreal points);

// Reads the system's font configuration on a thread of its own, meanwhile
// the application connects to its display: the first text drawn would wait
// for it otherwise. Made before the application object, finished before the
// first font is asked for.
class FontConfigReading {
 public:
  FontConfigReading();
  ~FontConfigReading() { Finish(); }
  FontConfigReading(const FontConfigReading&) = delete;
  FontConfigReading& operator=(const FontConfigReading&) = delete;

  void Finish();

 private:
  std::thread reader_;
};

}  // namespace brivel
