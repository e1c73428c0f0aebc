#pragma once

#include "models/mediaitem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <span>
#include <vector>

namespace jel {

// Every name of a catalogue in lower case, one after the other in one text, so that a search
// is one pass over that text instead of one comparison per item. Lower case is that of
// `QString::toLower`, in UTF-8; an ASCII name is lowered byte by byte.
class NameSearch {
public:
    explicit NameSearch(std::span<const MediaItem> items);

    // Marks the items whose lower-case name contains `query`, which is already trimmed and
    // lower-cased: `marks[i]` is 1 for a match, 0 otherwise. False, marking nothing, for a
    // query this text cannot answer (one holding the separator).
    bool mark(const QString &query, std::vector<quint8> &marks) const;

private:
    QByteArray m_text;             // the names, each followed by the separator
    std::vector<qsizetype> m_ends; // where each name's separator is
};

} // namespace jel
