#pragma once

#include "models/kinds.h"

#include <QByteArrayView>
#include <string>

namespace jel {

// The content kind is decided on the lower-cased text "<path> <group>". Its two halves are
// checked apart (no needle contains a space). Only ASCII words matter, so ASCII text is checked
// as it is. Other text is first folded: the two characters whose lower case is ASCII are mapped
// as lower-casing would (KELVIN SIGN to "k", capital dotted I to "i" and a combining dot), every
// other non-ASCII byte becomes a non-word byte.
class KindClassifier {
public:
    // `path` as written in the stream line's address; it is normalised here.
    [[nodiscard]] ContentKind classify(QByteArrayView path, QByteArrayView group);

private:
    void fold(QByteArrayView path, QByteArrayView group);

    std::string m_path;
    std::string m_folded;
};

// The path of an address as address parsers normalise it: escapes of unreserved characters
// decoded, then dot segments removed. Returns `path` itself when it has neither, else a view
// into `scratch`.
[[nodiscard]] QByteArrayView normalisedPath(QByteArrayView path, std::string &scratch);

} // namespace jel
