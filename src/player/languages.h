#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace jel {

// Languages of audio and subtitle tracks, as files tag them: two- or three-letter ISO 639
// codes ("de", "deu", "ger").

// The codes a track of `language` may carry; none for languages without a code.
[[nodiscard]] QStringList languageCodes(QLocale::Language language);
// The order the engine picks tracks in: the language the viewer picked last (a code, "" when
// none), then the system's, then English.
[[nodiscard]] QStringList preferredLanguages(const QString &picked, const QLocale &system);
// The language a track's code names, in words ("German"); "" when the code names none.
[[nodiscard]] QString languageName(const QString &code);

} // namespace jel
