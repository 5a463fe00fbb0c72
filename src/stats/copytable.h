#pragma once
// A table of figures a screen reader can walk and the user can select and
// copy: Ctrl+C and the context menu's 复制 put the selected cells on the
// clipboard as tab-separated lines under their column headings, the way
// spreadsheets paste them. Hidden columns are left out. Enter on a cell or
// a double-click on it chooses it: the window opens the entries behind it.
#include <QTableWidget>

namespace velmora::stats {

class CopyTable : public QTableWidget {
    Q_OBJECT
public:
    CopyTable(int rows, int columns, QWidget *parent = nullptr);

    QString selectionText() const;
    void copySelection() const;

signals:
    void cellChosen(int row, int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace velmora::stats
