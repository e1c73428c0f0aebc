#pragma once

#include "models/programme.h"

#include <QByteArrayView>
#include <QList>
#include <optional>

namespace jel {

// A name the guide gives one of its channels (a display name).
struct XmltvChannelName {
    QString channel;
    QString name;
};

struct XmltvGuide {
    QList<Programme> programmes;   // sorted by start
    QList<XmltvChannelName> names; // in document order
};

// The programmes of an XMLTV guide (UTF-8, as decodeText gives it), sorted by start, and the
// names it gives its channels. Throws FormatError for documents with DTD declarations and for
// malformed XML. Pure; any thread.
[[nodiscard]] XmltvGuide parseXmltvGuide(QByteArrayView text);
// The programmes alone.
[[nodiscard]] QList<Programme> parseXmltv(QByteArrayView text);

// An XMLTV time stamp ("20240101120000 +0100") as UTC seconds since the epoch, or nothing when
// it is not a valid stamp.
[[nodiscard]] std::optional<qint64> xmltvTime(QByteArrayView text);

} // namespace jel
