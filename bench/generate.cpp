// Writes the benchmark inputs to files, for jel-inspect and profilers:
//   jel-bench-data playlist ENTRIES FILE
//   jel-bench-data guide MIB FILE

#include "benchdata.h"

#include <QFile>
#include <cstdio>

int main(int argc, char *argv[]) {
    const QByteArray what = argc == 4 ? QByteArray(argv[1]) : QByteArray();
    if (what != "playlist" && what != "guide") {
        std::fputs("usage: jel-bench-data playlist ENTRIES FILE | guide MIB FILE\n", stderr);
        return 2;
    }
    const long long size = QByteArray(argv[2]).toLongLong();
    const QByteArray data = what == "playlist" ? jel::bench::generatePlaylist(int(size))
                                               : jel::bench::generateGuide(qsizetype(size) << 20);
    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
