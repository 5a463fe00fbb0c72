#pragma once
// The 编辑 menu's "撤销" and the main window's Ctrl+Z: takes back the newest
// Submit, Delete, restore or import of the ledger, says what it did under
// the outcome title, and closes the browser as a Submit does. An editor open
// in 帐目修改 on an entry that undo changed or removed returns to adding
// mode with its fields reset, as after a Delete.
class QWidget;

namespace velmora {

void undoLastAction(QWidget *parent = nullptr);

} // namespace velmora
