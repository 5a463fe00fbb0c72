// Takes back the newest action of the ledger named on the command line, as
// 撤销 does, says "undone" once it is committed, then waits to be killed;
// the undo kill test strikes while it works and after it is done.
#include "journal/undo.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const auto out = velmora::journal::undoNewest(QString::fromLocal8Bit(argv[1]));
    if (out.result != velmora::journal::UndoOutcome::Result::Done) {
        std::fprintf(stderr, "%s\n", qPrintable(out.message));
        return 1;
    }
    std::fputs("undone\n", stdout);
    std::fflush(stdout);
    for (;;)
        pause();
}
