#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>
#include <vector>

namespace jel {

// A streaming reader of well-formed XML in UTF-8, made for large guides. It checks what the
// guide needs checked (nesting and matching of tags, one root element, quoted attribute values
// without duplicates, known entity and character references) and reports elements and text as
// views into the document: no tree is built. Document type declarations are not supported.
class XmlScanner {
public:
    struct Attribute {
        QByteArrayView name;
        QByteArrayView rawValue; // references not yet decoded
    };
    using Attributes = QVarLengthArray<Attribute, 8>;

    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void startElement(QByteArrayView name, const Attributes &attributes) = 0;
        virtual void endElement() = 0;
        // Character data: `raw` holds references when `cdata` is false.
        virtual void text(QByteArrayView raw, bool cdata) = 0;
    };

    // Reads the whole document; throws FormatError at the first fault.
    static void scan(QByteArrayView document, Handler &handler);
};

// Appends `raw` with its line ends as XML reads them: CR LF and a lone CR become LF.
void appendLineEnds(QByteArray &out, QByteArrayView raw);
// Appends `raw` (checked by the scanner) with its line ends read as XML reads them and its
// entity and character references decoded; a reference to CR stays CR.
void appendDecoded(QByteArray &out, QByteArrayView raw);

} // namespace jel
