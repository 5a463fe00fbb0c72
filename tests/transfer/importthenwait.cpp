// A stand-in for velmora-transfer that stops where the kill test wants to
// strike: it imports a bill with the same library calls as the tool, says
// "committed" once the transaction is done, then waits to be killed. So
// some kills land, by design, after the commit.
#include "transfer/importjob.h"
#include "transfer/textsource.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

using namespace velmora::transfer;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString bill = QString::fromLocal8Bit(argv[1]), ledger = QString::fromLocal8Bit(argv[2]);
    const FileBytes file = readBillFile(bill);
    const PreparedImport prepared = prepareImport(file.bytes, ledger);
    const ImportOutcome outcome = runImport(prepared, ledger, {}, defaultChoice(prepared.plan));
    if (!outcome.error.isEmpty() || !prepared.error.isEmpty())
        return 1;
    std::fputs("committed\n", stdout);
    std::fflush(stdout);
    for (;;)
        pause();
}
