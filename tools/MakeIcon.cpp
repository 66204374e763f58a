// make-icon SIZE FILE.png: writes the program's icon at SIZE × SIZE pixels, for the icon theme.
// make-icon --svg FILE.svg: writes the same emblem as the scalable icon.
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "widgets/Emblem.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--svg") == 0) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        const QByteArray svg = lf::EmblemSvg();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg) != svg.size() ||
            !file.flush()) {
            std::fprintf(stderr, "make-icon: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 1 || size > 1024) {
        std::fprintf(stderr,
                     "usage: make-icon SIZE FILE.png (SIZE 1 to 1024), or make-icon --svg FILE.svg\n");
        return 2;
    }
    if (!lf::EmblemIcon(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
