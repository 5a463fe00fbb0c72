#pragma once
// The import window, a child window of the main window: what was
// recognised in a bill, the entries it will add and the rows it will not,
// then one transaction that writes them all. Reading and writing run off
// the user-interface thread; the window shows their progress.
#include "transfer/importjob.h"

#include <QWidget>
#include <atomic>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QThread;

namespace velmora::transfer {

class EntryPreviewModel;
class SkippedModel;

inline constexpr char16_t kFrmImport[] = u"frmImport";

class FrmImport : public QWidget {
    Q_OBJECT
public:
    FrmImport();
    ~FrmImport() override;
    QSize sizeHint() const override;

    // Reads the bill at `path` and shows what an import would do.
    void openFile(const QString &path);
    // True while a bill is read or entries are written.
    bool busy() const { return state_ != State::Idle; }

    QLabel *lblFormat = nullptr;
    QLabel *lblSummary = nullptr;
    QGroupBox *fraMapping = nullptr;
    QComboBox *cboDate = nullptr;
    QComboBox *cboAmount = nullptr;
    QComboBox *cboIncome = nullptr;
    QComboBox *cboExpense = nullptr;
    QComboBox *cboTitle = nullptr;
    QComboBox *cboPlace = nullptr;
    QComboBox *cboKind = nullptr;
    QComboBox *cboSign = nullptr;
    QComboBox *cboDateOrder = nullptr;
    QComboBox *cboDecimal = nullptr;
    QLabel *lblReadings = nullptr;
    QGroupBox *fraQif = nullptr;
    QLabel *lblQifOrder = nullptr;
    QCheckBox *chkDayFirst = nullptr;
    QTableView *grdEntries = nullptr;
    QTableView *grdSkipped = nullptr;
    QLabel *lblCounts = nullptr;
    QProgressBar *barProgress = nullptr;
    QPushButton *cmdImport = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    enum class State { Idle, Reading, Importing };

    void buildMapping();
    void setState(State s);
    void startReading();
    void readDone(int generation, const QByteArray &bytes, const PreparedImport &prepared);
    void showPrepared();
    void showMapping();
    void showCounts();
    enum class Reading { None, DateOrder, Decimal };
    void mappingChanged(Reading chosen = Reading::None);
    void dayFirstToggled(bool on);
    void cmdImport_Click();
    void cmdCancel_Click();
    void importProgress(qint64 done, qint64 total);
    void importDone(const ImportOutcome &outcome);
    void track(QThread *thread);

    QString path_;
    QByteArray bytes_;
    ReadOptions options_;
    PreparedImport prepared_;
    bool ready_ = false;
    State state_ = State::Idle;
    int generation_ = 0;
    std::atomic<bool> cancel_{false};
    QList<QThread *> threads_;
    EntryPreviewModel *entries_ = nullptr;
    SkippedModel *skipped_ = nullptr;
};

} // namespace velmora::transfer
