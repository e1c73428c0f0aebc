#pragma once

#include "models/text.h"

#include <QByteArrayView>

namespace jel {

// Calls visit(key, value) for every attribute of a directive line, in order. The key is as
// written (the caller lower-cases it); both are views into `line`. This is the pattern
//   ([\w-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s]+))
// applied globally, written out by hand because a playlist has a million such lines.
template <typename Visit>
void forEachAttribute(QByteArrayView line, Visit &&visit) {
    const auto isKeyChar = [](char c) { return isAsciiWordChar(c) || c == '-'; };
    const auto skipSpaces = [&](qsizetype i) {
        while (const qsizetype n = patternSpaceAt(line, i))
            i += n;
        return i;
    };
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isKeyChar(line[i])) {
            ++i;
            continue;
        }
        qsizetype keyEnd = i + 1;
        while (keyEnd < n && isKeyChar(line[keyEnd]))
            ++keyEnd;
        // A shorter key starting inside this run fails for the same reason, so on failure the
        // scan goes on after the run.
        qsizetype j = skipSpaces(keyEnd);
        if (j >= n || line[j] != '=') {
            i = keyEnd;
            continue;
        }
        j = skipSpaces(j + 1);
        if (j >= n) {
            i = keyEnd;
            continue;
        }
        const QByteArrayView key = line.sliced(i, keyEnd - i);
        if (line[j] == '"' || line[j] == '\'') {
            const qsizetype close = findChar(line, line[j], j + 1);
            if (close >= 0) {
                visit(key, line.sliced(j + 1, close - j - 1));
                i = close + 1;
                continue;
            }
        }
        // Unquoted, or a quote that never closes: the value runs to the next white space.
        qsizetype end = j + 1;
        while (end < n && patternSpaceAt(line, end) == 0)
            ++end;
        visit(key, line.sliced(j, end - j));
        i = end;
    }
}

} // namespace jel
