#include "inspectoutput.h"

#include "inspectjson.h"

#include <cstdio>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace jel {

void write(const QByteArray &bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int failed(const QString &sentence, bool json) {
    if (json)
        write(errorJson(sentence));
    else
        std::fprintf(stderr, "%s\n", qPrintable(sentence));
    return 1;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double heapMiB() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

} // namespace jel
