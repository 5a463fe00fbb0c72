// velmora-launcher: the desktop entry's command. Starts velmora-books in the
// user's ledger directory, creating the ledger first when there is none.
#include "launcher.h"
#include "launchcopies.h"
#include "newledgerdialog.h"

#include "app/application.h"
#include "platform/widgets/qtmessageboxes.h"
#include "shell/appicon.h"

#include <QDir>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velmora::setUpApplication();
    QApplication::setWindowIcon(QIcon(velmora::velmoraIcon(64)));
    velmora::QtMessageBoxes boxes;
    velmora::setMessageBoxes(&boxes);

    // The programs are installed side by side.
    const QDir bin(QCoreApplication::applicationDirPath());
    velmora::launcher::LaunchConfig config;
    config.dataDir = velmora::launcher::ledgerDirectory();
    config.programPath = bin.filePath(QStringLiteral("velmora-books"));
    config.newLedgerPath = bin.filePath(QStringLiteral("velmora-newledger"));
    config.askNewUser = velmora::launcher::askNewUser;
    config.askYesNo = velmora::launcher::askYesNo;
    config.progress = velmora::launcher::showProgress;

    const auto outcome = velmora::launcher::launch(config);
    velmora::setMessageBoxes(nullptr);
    return outcome == velmora::launcher::Outcome::Failed ? 1 : 0;
}
