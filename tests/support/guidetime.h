#pragma once

#include <QByteArray>
#include <QDateTime>

namespace jel::test {

// Guide times around now, in XMLTV's form.
inline QByteArray at(qint64 minutesFromNow) {
    return QDateTime::currentDateTimeUtc()
               .addSecs(minutesFromNow * 60)
               .toString(QStringLiteral("yyyyMMddHHmmss"))
               .toUtf8() +
           " +0000";
}

} // namespace jel::test
