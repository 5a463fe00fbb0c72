#pragma once
// The recycle bin ("回收站"): every deleted and changed entry the undo
// journal keeps, newest first. 恢复 puts the selected entries back under the
// rules of undo (and 撤销 can take that back); 彻底删除 and 清空回收站 ask
// first, then drop the records for good. A second tab lists the imports,
// each with "撤销这次导入".
#include <QWidget>

class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace velmora {

class FrmRecycleBin : public QWidget {
    Q_OBJECT
public:
    explicit FrmRecycleBin(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {760, 420}; }

    // Reads the journal again.
    void reload();

private:
    void restoreSelected();
    void forgetSelected();
    void emptyAll();
    void undoSelectedImport();
    // After a change of the ledger: the browser and the statistics close,
    // an editor on a changed entry returns to adding.
    void ledgerChanged(const QList<qint64> &touched);
    QList<qint64> selectedSeqs() const;

    QTabWidget *tabs_ = nullptr;
    QTreeWidget *list_ = nullptr;
    QTreeWidget *imports_ = nullptr; // 导入记录
    QPushButton *undoImport_ = nullptr;
    QPushButton *restore_ = nullptr;
    QPushButton *forget_ = nullptr;
    QPushButton *empty_ = nullptr;
};

// Reads the journal again into the bin window, when it is open: after a
// Submit, a Delete or an undo.
void refreshRecycleBin();

} // namespace velmora
