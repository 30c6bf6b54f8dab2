#pragma once
// Readable failure messages: gtest prints Qt's texts and bytes through these
// (found by argument-dependent lookup, so they live beside the Qt types).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <ostream>

// A text in quotes, as UTF-8, with control characters spelled out (\r, \x0f).
void PrintTo(QStringView s, std::ostream* os);
void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QStringList& list, std::ostream* os);
// Bytes in quotes: printable ASCII as it is, every other byte as \xNN.
void PrintTo(const QByteArray& bytes, std::ostream* os);
