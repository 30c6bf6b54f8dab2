#pragma once
// Bases for the exchange tests: a base read from a .bz, its .bz bytes, and
// trees made at random from the texts that are hardest to carry across.

#include "exchange/exchange.h"
#include "model/emmulator.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace brivel {

inline constexpr ExchangeFormat kRoundTrips[] = {ExchangeFormat::Json, ExchangeFormat::Opml,
                                                 ExchangeFormat::Markdown, ExchangeFormat::Csv};
QString FormatName(ExchangeFormat format);

// A container with a root; empty bytes on failure.
std::unique_ptr<Emmulator> LoadBz(const QByteArray& bytes);
// What the writer makes of the tree; empty when it refuses it.
QByteArray SaveBz(Emmulator& know);

QByteArray Export(Emmulator& know, ExchangeFormat format);
// The import of `bytes` into a fresh container, and its result.
std::unique_ptr<Emmulator> Import(ExchangeFormat format, const QByteArray& bytes,
                                  FileResult* result);

// A tree of up to `nodes` nodes drawn with `seed`, which the .bz can store.
std::unique_ptr<Emmulator> RandomBase(std::uint32_t seed, int nodes);

}  // namespace brivel
