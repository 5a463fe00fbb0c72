// 退出 (or the main window's close box) reached while a nested event loop
// runs: a file dialog, a message box, a question, the progress of an export,
// a backup or a restore. Each case opens the loop as a signed-in user would,
// ends the program from inside it and checks that the loop ended as 取消 (no
// file read or written, no box, no question answered yes), that the main
// window is gone and that the program still runs its event loop.
#include "appfixture.h"
#include "backupfixture.h"
#include "data/sqlitehandles.h"
#include "platform/quitguard.h"
#include "platform/widgets/qtmessageboxes.h"
#include "shell/backupdialogs.h"
#include "shell/mdiform1.h"
#include "stats/frmstats.h"
#include "transfer/ui/frmimport.h"
#include "transfer/ui/transferdialogs.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <optional>

using namespace velmora;
using namespace velmora::test;

namespace {

enum Nested {
    ImportDialog,
    ExportDialog,
    BackupDialog,
    RestoreDialog,
    PictureDialog,
    MessageBox,
    RestoreQuestion,
    ExportProgress,
    BackupProgress,
    RestoreProgress,
};

// A home of its own: documents, pictures and the per-user folder are the
// test's. Qt's own settings and caches live apart, so that every file under
// the home is one the program wrote.
struct Home {
    QTemporaryDir dir, qtFiles;
    QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME"),
               oldConfig = qgetenv("XDG_CONFIG_HOME"), oldCache = qgetenv("XDG_CACHE_HOME");
    Home()
    {
        qputenv("HOME", QFile::encodeName(dir.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(".local/share")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(qtFiles.filePath("config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(qtFiles.filePath("cache")));
        for (const char *sub : {"Documents", "Pictures", ".local/share/velmora-books/backups", "copies"})
            QDir().mkpath(dir.filePath(QString::fromLatin1(sub)));
    }
    ~Home()
    {
        qputenv("HOME", oldHome);
        for (auto [name, old] : {std::pair{"XDG_DATA_HOME", &oldData}, {"XDG_CONFIG_HOME", &oldConfig},
                                 {"XDG_CACHE_HOME", &oldCache}})
            old->isNull() ? qunsetenv(name) : qputenv(name, *old);
    }
    QString path(const QString &rel) const { return dir.filePath(rel); }
};

// Every file under `roots` (hidden ones too) with the hash of its content.
QStringList filesAndContents(const QStringList &roots)
{
    QStringList out;
    for (const QString &root : roots) {
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QByteArray sum = QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256).toHex();
            out << path + u' ' + QString::fromLatin1(sum);
        }
    }
    out.sort();
    return out;
}

// Qt's dialogs where the test wants the real ones; fixed answers elsewhere.
// The end of the program after a restore is only counted.
class HalfScripted final : public BackupDialogs {
public:
    HalfScripted() : real_(qtDialogs()) { setBackupDialogs(this); }
    ~HalfScripted() override { setBackupDialogs(nullptr); }

    QString saveFileName(QWidget *parent, const QString &proposed) override
    {
        return file.isNull() ? real_.saveFileName(parent, proposed) : file;
    }
    QString openFileName(QWidget *parent, const QString &dir) override
    {
        return file.isNull() ? real_.openFileName(parent, dir) : file;
    }
    bool confirm(QWidget *parent, const QString &richText) override
    {
        return answer ? *answer : real_.confirm(parent, richText);
    }
    void progress(QWidget *parent, const QString &what, qint64 done, qint64 total) override
    {
        real_.progress(parent, what, done, total);
    }
    void endProgram() override { ++ended; }

    QString file;                // null: Qt's file dialog
    std::optional<bool> answer;  // none: Qt's question
    int ended = 0;

private:
    static BackupDialogs &qtDialogs()
    {
        setBackupDialogs(nullptr);
        return backupDialogs();
    }
    BackupDialogs &real_;
};

class ExportTo final : public transfer::TransferDialogs {
public:
    explicit ExportTo(const QString &path) : path_(path) { transfer::setTransferDialogs(this); }
    ~ExportTo() override { transfer::setTransferDialogs(nullptr); }
    QString openBill(QWidget *) override { return {}; }
    std::optional<transfer::ExportTarget> saveExport(QWidget *) override
    {
        return transfer::ExportTarget{path_, transfer::ExportFormat::CsvUtf8};
    }

private:
    QString path_;
};

QMessageBox *openBox(const QString &textPart)
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->text().contains(textPart) ? box : nullptr;
}

bool fileDialogOpen(const QString &title)
{
    auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    return d && d->windowTitle() == title;
}

} // namespace

Q_DECLARE_METATYPE(Nested)

class TstQuitNested : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void exitEndsTheLoopAsCancel_data();
    void exitEndsTheLoopAsCancel();
};

void TstQuitNested::initTestCase()
{
    // Qt's own dialogs, never a desktop's: they are widgets the test can see.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TstQuitNested::cleanup() { resetQuitRequest(); }

void TstQuitNested::exitEndsTheLoopAsCancel_data()
{
    QTest::addColumn<Nested>("nested");
    QTest::addColumn<bool>("byMenu"); // 退出, or the main window's close box
    const QList<std::pair<const char *, Nested>> kinds{
        {"导入帐单 file dialog", ImportDialog}, {"导出帐目 file dialog", ExportDialog},
        {"备份帐本 file dialog", BackupDialog}, {"恢复帐本 file dialog", RestoreDialog},
        {"保存图片 file dialog", PictureDialog}, {"message box", MessageBox},
        {"restore question", RestoreQuestion},  {"export progress", ExportProgress},
        {"backup progress", BackupProgress},    {"restore progress", RestoreProgress},
    };
    for (const auto &[name, kind] : kinds) {
        QTest::addRow("%s, 退出", name) << kind << true;
        QTest::addRow("%s, close box", name) << kind << false;
    }
}

void TstQuitNested::exitEndsTheLoopAsCancel()
{
    QFETCH(Nested, nested);
    QFETCH(bool, byMenu);
    Home home;
    AppFixture app;
    HalfScripted backupDialogs;
    app.signIn("admin", "123");
    QPointer<MDIForm1> main = qobject_cast<MDIForm1 *>(app.form(kMDIForm1));
    QVERIFY(main);
    // The browser closes with the main window; the about box outlives it.
    app.click(kMDIForm1, "Command1");
    QPointer<QWidget> books = app.form(kFrmBooks);
    main->mnuAbout->trigger();
    QPointer<QWidget> about = app.form(kFrmAbout);
    QVERIFY(books && about);
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));

    const QString copy = home.path("copies/旧帐本.ycd");
    makeLedger(copy, 3, "旧");
    QTemporaryDir exportDir;
    const QStringList watched{app.dir.path(), home.dir.path(), exportDir.path()};

    QtMessageBoxes realBoxes;
    std::optional<ExportTo> exportTo;
    std::optional<data::SqliteDb> lock;
    std::function<bool()> inside;          // true once the nested loop runs
    std::function<void()> afterExit = [] {}; // what the test does next, still inside
    QAction *start = nullptr;

    auto action = [&](const char *name) { return main->findChild<QAction *>(QString::fromLatin1(name)); };
    switch (nested) {
    case ImportDialog:
        start = action("mnuImport");
        inside = [] { return fileDialogOpen("导入帐单"); };
        break;
    case ExportDialog:
        start = action("mnuExport");
        inside = [] { return fileDialogOpen("导出帐目"); };
        break;
    case BackupDialog:
        start = action("mnuBackup");
        inside = [] { return fileDialogOpen("备份帐本"); };
        break;
    case RestoreDialog:
        start = action("mnuRestore");
        inside = [] { return fileDialogOpen("恢复帐本"); };
        break;
    case PictureDialog: {
        app.click(kMDIForm1, "Command3");
        auto *stats = qobject_cast<FrmStats *>(app.form(kFrmStats));
        QVERIFY(stats);
        QSignalSpy loaded(stats, &FrmStats::loaded);
        QVERIFY(app.control<QPushButton>(kFrmStats, "Command1")->isEnabled() || loaded.wait());
        inside = [] { return fileDialogOpen("保存图片"); };
        break;
    }
    case MessageBox:
        // A backup into a folder that does not exist ends with a box.
        setMessageBoxes(&realBoxes);
        backupDialogs.file = home.path("没有这个文件夹/备份.ycd");
        start = action("mnuBackup");
        inside = [] { return openBox("帐本没有备份") != nullptr; };
        break;
    case RestoreQuestion:
        backupDialogs.file = copy;
        start = action("mnuRestore");
        inside = [] { return openBox("替换当前帐本吗") != nullptr; };
        break;
    case ExportProgress: {
        // The export waits for the ledger, locked here, so that 退出 comes
        // while it runs; the lock goes right after.
        exportTo.emplace(exportDir.filePath("帐目.csv"));
        lock.emplace();
        QCOMPARE(lock->open(QFile::encodeName(app.dir.ledgerPath()), SQLITE_OPEN_READWRITE), SQLITE_OK);
        QCOMPARE(sqlite3_exec(lock->get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        start = action("mnuExport");
        inside = [&main] { return main && main->findChild<QProgressDialog *>("dlgExportProgress"); };
        afterExit = [&lock] { lock.reset(); };
        break;
    }
    case BackupProgress:
    case RestoreProgress:
        // The first copy of either: the backup itself, or the copy of the
        // current ledger a restore makes first.
        backupDialogs.file = nested == BackupProgress ? home.path("Documents/备份.ycd") : copy;
        backupDialogs.answer = true;
        start = action(nested == BackupProgress ? "mnuBackup" : "mnuRestore");
        inside = [&main] {
            const auto bars = main ? main->findChildren<QProgressDialog *>() : QList<QProgressDialog *>();
            return !bars.isEmpty() && bars.first()->labelText() == "正在复制帐本……";
        };
        break;
    }
    const QStringList before = filesAndContents(watched);

    bool exited = false;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (exited || !inside())
            return;
        exited = true;
        QVERIFY(QThread::currentThread()->loopLevel() > 0 || nested == BackupProgress || nested == RestoreProgress);
        if (byMenu)
            main->mnuExit->trigger();
        else
            main->close();
        afterExit();
    });
    watch.start();
    if (start)
        start->trigger();
    else
        QTest::mouseClick(app.control<QPushButton>(kFrmStats, "Command1"), Qt::LeftButton);
    watch.stop();
    setMessageBoxes(&app.boxes);

    QVERIFY(exited);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QTRY_VERIFY(!main);
    QVERIFY(!app.form(kMDIForm1));
    QVERIFY(!app.form(kFrmStats));
    QVERIFY(!books);
    QVERIFY(about && about->isVisible());
    QVERIFY(!forms().find(QString::fromUtf16(transfer::kFrmImport)));
    QCOMPARE(app.boxes.texts(), QStringList());
    QCOMPARE(backupDialogs.ended, 0);
    QCOMPARE(filesAndContents(watched), before);

    // The program goes on: its event loop still runs.
    bool ran = false;
    QTimer::singleShot(0, this, [&ran] { ran = true; });
    QTRY_VERIFY(ran);
}

QTEST_MAIN(TstQuitNested)
#include "tst_quitnested.moc"
