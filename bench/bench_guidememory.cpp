// The resident memory a parsed guide holds: a generated 64 MiB XMLTV guide (1 000 channels,
// titles in two languages, sub-titles, descriptions and categories) is parsed, its text freed,
// and the growth of the resident size printed.
//   ./build/bench/bench_guidememory [MiB]

#include "benchdata.h"
#include "services/xmltvparser.h"

#include <cstdio>
#include <malloc.h>

int main(int argc, char **argv) {
    const int mebibytes = argc > 1 ? std::atoi(argv[1]) : 64;
    const long before = jel::bench::processMemoryKb("VmRSS");
    jel::XmltvGuide guide;
    {
        const QByteArray text = jel::bench::generateGuide(qsizetype(mebibytes) << 20);
        guide = jel::parseXmltvGuide(text);
    }
    malloc_trim(0);
    const long after = jel::bench::processMemoryKb("VmRSS");
    std::printf("%d MiB guide: %lld programmes, %.1f MiB resident (%.0f bytes each)\n", mebibytes,
                static_cast<long long>(guide.programmes.size()), (after - before) / 1024.0,
                (after - before) * 1024.0 / double(guide.programmes.size()));
    return 0;
}
