/*
 * Translates between archive kinds and their names. Several spellings lead to one kind but each
 * kind has a single name going out, so "fs" is read as flussonic and written back as "flussonic".
 */
#include "catchup.h"

#include "text.h"

namespace jel {

QString catchupKindName(CatchupKind kind) {
    switch (kind) {
    case CatchupKind::none:
        // The empty name does not read back as this kind: catchupKindFromName answers nothing for
        // it, which leaves the choice to the caller.
        return {};
    case CatchupKind::fullAddress:
        return QStringLiteral("default");
    case CatchupKind::append:
        return QStringLiteral("append");
    case CatchupKind::shift:
        return QStringLiteral("shift");
    case CatchupKind::flussonic:
        return QStringLiteral("flussonic");
    case CatchupKind::xc:
        return QStringLiteral("xc");
    }
    return {};
}

std::optional<CatchupKind> catchupKindFromName(QByteArrayView name) {
    // A further spelling needs only a row here; a new kind needs a case in catchupKindName as
    // well.
    const std::pair<const char *, CatchupKind> names[] = {{"default", CatchupKind::fullAddress},
                                                          {"append", CatchupKind::append},
                                                          {"shift", CatchupKind::shift},
                                                          {"flussonic", CatchupKind::flussonic},
                                                          {"fs", CatchupKind::flussonic},
                                                          {"flussonic-hls", CatchupKind::flussonic},
                                                          {"flussonic-ts", CatchupKind::flussonic},
                                                          {"xc", CatchupKind::xc}};
    for (const auto &[text, kind] : names) {
        if (equalsIgnoringAsciiCase(name, text)) return kind;
    }
    return std::nullopt;
}

} // namespace jel
