#pragma once
// The File menu's "备份帐本…" and "恢复帐本…": a copy of the ledger to a
// file of the user's choice, and a restore from one, with the program
// ending afterwards so that the next start signs in against the restored
// users.
class QAction;
class QMenu;
class QWidget;

namespace velmora {

struct BackupMenuItems {
    QAction *backup = nullptr;  // mnuBackup
    QAction *restore = nullptr; // mnuRestore
};

// Inserts both items into `file` above `before` and wires them; `window`
// parents the dialogs.
BackupMenuItems addBackupItems(QMenu *file, QAction *before, QWidget *window);

// What the items run.
void backupLedgerInteractively(QWidget *window);
void restoreLedgerInteractively(QWidget *window);

} // namespace velmora
