#include "namesearch.h"

#include <algorithm>
#include <cstring>

namespace jel {

namespace {

// Names never hold it, and a typed query hardly ever.
constexpr char separator = '\0';

bool isAscii(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

} // namespace

NameSearch::NameSearch(std::span<const MediaItem> items) {
    qsizetype size = 0;
    for (const MediaItem &item : items)
        size += item.nameUtf8().size() + 1;
    m_text.reserve(size);
    m_ends.reserve(items.size());
    for (const MediaItem &item : items) {
        const QByteArrayView name = item.nameUtf8();
        if (isAscii(name)) {
            const qsizetype start = m_text.size();
            m_text.append(name);
            for (char *c = m_text.data() + start, *end = m_text.data() + m_text.size(); c != end;
                 ++c)
                if (*c >= 'A' && *c <= 'Z') *c = char(*c + ('a' - 'A'));
        } else {
            m_text.append(QString::fromUtf8(name).toLower().toUtf8());
        }
        m_ends.push_back(m_text.size());
        m_text.append(separator);
    }
}

bool NameSearch::mark(const QString &query, std::vector<quint8> &marks) const {
    const QByteArray needle = query.toUtf8();
    if (needle.contains(separator)) return false;
    marks.assign(m_ends.size(), 0);
    if (needle.isEmpty()) {
        std::fill(marks.begin(), marks.end(), quint8(1));
        return true;
    }
    const char *const text = m_text.constData();
    const size_t length = size_t(m_text.size());
    size_t from = 0;
    auto end = m_ends.cbegin();
    while (from < length) {
        const void *found =
            memmem(text + from, length - from, needle.constData(), size_t(needle.size()));
        if (!found) break;
        const qsizetype at = static_cast<const char *>(found) - text;
        // The name holding the match is the first whose end is past it; matches come in order.
        end = std::upper_bound(end, m_ends.cend(), at);
        marks[size_t(end - m_ends.cbegin())] = 1;
        // The rest of that name can only match again.
        from = size_t(*end) + 1;
    }
    return true;
}

} // namespace jel
