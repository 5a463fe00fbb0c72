#pragma once
// The File menu's items for bills and entries, and the import window's
// registration with the forms.
class QAction;
class QMenu;
class QWidget;

namespace velmora::transfer {

// Inserts "导入帐单…" (mnuImport) and "导出帐目…" (mnuExport) into `file`
// before `before`.
void addTransferMenuItems(QMenu *file, QAction *before);

// Registers the import window (frmImport) as a child of the main window.
void registerTransferForms();

// The menu items' work: ask for a file, then open the import window on it,
// or write the export.
void importBill(QWidget *parent);
void exportEntries(QWidget *parent);

} // namespace velmora::transfer
