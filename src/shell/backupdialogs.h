#pragma once
// The dialogs of the backup and restore menu items: file choosers, the
// questions, the progress of a long copy and the end of the program. Behind
// an interface so that tests answer them without native dialogs.
#include <QString>

class QWidget;

namespace velmora {

class BackupDialogs {
public:
    virtual ~BackupDialogs() = default;
    // The file to back up to, starting from `proposed`; empty when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &proposed) = 0;
    // The ledger copy to restore, starting in `dir`; empty when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &dir) = 0;
    // A yes/no question; `richText` may hold a table.
    virtual bool confirm(QWidget *parent, const QString &richText) = 0;
    // Progress of a check or a copy that `what` names; `done == total` ends it.
    virtual void progress(QWidget *parent, const QString &what, qint64 done, qint64 total) = 0;
    // Ends the program after a restore.
    virtual void endProgram() = 0;
};

// The dialogs in use: Qt's own until something else is installed.
BackupDialogs &backupDialogs();
// Installs `dialogs` (not owned); nullptr restores Qt's dialogs.
void setBackupDialogs(BackupDialogs *dialogs);

} // namespace velmora
