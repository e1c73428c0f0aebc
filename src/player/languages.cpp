/*
 * Translates between track codes and Qt's languages. Both the preference list and the display name
 * read a code through languageOf(), so they accept the same codes.
 */
#include "languages.h"

namespace jel {

namespace {

QLocale::Language languageOf(const QString &code) {
    // Longer tags such as "de-DE" are not taken apart; they count as no language, as does "".
    if (code.size() < 2 || code.size() > 3) return QLocale::AnyLanguage;
    return QLocale::codeToLanguage(code.toLower());
}

} // namespace

QStringList languageCodes(QLocale::Language language) {
    QStringList codes;
    if (language == QLocale::AnyLanguage || language == QLocale::C) return codes;
    for (const QLocale::LanguageCodeType type :
         {QLocale::ISO639Part1, QLocale::ISO639Part2T, QLocale::ISO639Part2B}) {
        // German gives "de", "deu", "ger"; English gives "en", "eng", its two three-letter codes
        // being equal.
        const QString code = QLocale::languageToCode(language, type);
        if (!code.isEmpty() && !codes.contains(code)) codes.append(code);
    }
    return codes;
}

QStringList preferredLanguages(const QString &picked, const QLocale &system) {
    // Picked "fr" on a German system gives fr, fra, fre, de, deu, ger, en, eng. An unknown pick
    // adds nothing.
    QStringList order;
    for (const QLocale::Language language :
         {languageOf(picked), system.language(), QLocale::English})
        for (const QString &code : languageCodes(language))
            if (!order.contains(code)) order.append(code);
    return order;
}

QString languageName(const QString &code) {
    const QLocale::Language language = languageOf(code);
    if (language == QLocale::AnyLanguage || language == QLocale::C) return {};
    return QLocale::languageToString(language);
}

} // namespace jel
