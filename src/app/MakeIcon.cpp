// make-icon SIZE FILE.png: writes the program's icon at SIZE × SIZE pixels, for the icon theme.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Emblem.h"

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 1 || size > 1024) {
        std::fprintf(stderr, "usage: make-icon SIZE FILE.png (SIZE 1 to 1024)\n");
        return 2;
    }
    if (!lf::EmblemIcon(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
