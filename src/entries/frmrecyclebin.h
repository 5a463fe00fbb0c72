#pragma once
// The recycle bin ("回收站"): every deleted and changed entry the undo
// journal keeps, newest first. 恢复 puts the selected entries back under the
// rules of undo (and 撤销 can take that back); 彻底删除 and 清空回收站 ask
// first, then drop the records for good.
#include <QWidget>

class QPushButton;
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
    QList<qint64> selectedSeqs() const;

    QTreeWidget *list_ = nullptr;
    QPushButton *restore_ = nullptr;
    QPushButton *forget_ = nullptr;
    QPushButton *empty_ = nullptr;
};

} // namespace velmora
