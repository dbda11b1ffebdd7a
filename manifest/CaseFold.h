// Letter-case-insensitive comparison and hashing of texts.
#ifndef MANIFEST_CASEFOLD_H
#define MANIFEST_CASEFOLD_H

#include <QStringView>

#include <cstddef>

// Manifest paths, digests and dictionary keys are compared without regard to
// letter case. The folding is Unicode simple case folding, applied code point
// by code point (QChar::toCaseFolded): "A" equals "a", "Ä" equals "ä", and a
// text folds to the same length in code points. It is the folding that
// case-insensitive volumes apply to names, so two manifest paths that name one
// file there are one key here. Unicode normalisation is not applied.
namespace CaseFold {

// True when the two texts are equal after folding.
bool equal(QStringView a, QStringView b) noexcept;

// A hash that is equal for every two texts that equal() calls equal.
std::size_t hash(QStringView text) noexcept;

} // namespace CaseFold

#endif // MANIFEST_CASEFOLD_H
