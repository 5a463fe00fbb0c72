#include "mdiform1.h"

#include "appicon.h"
#include "backupmenu.h"
#include "editmenu.h"
#include "platform/appinfo.h"
#include "platform/quitguard.h"
#include "platform/unhandlederror.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/hyperlink.h"
#include "platform/widgets/quitting.h"
#include "platform/widgets/twips.h"
#include "transfer/ui/transfermenu.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>

namespace velmora {
namespace {

constexpr double kClientWidth = 15540;
constexpr double kClientHeight = 7920;
constexpr double kPanelWidth = 1995;

QRect px(const TwipsRect &r) { return twipsToPx(QRectF(r.left, r.top, r.width, r.height)); }

QAction *separator(QMenu *menu, const char *name)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

MDIForm1::MDIForm1() : baseLoopLevel_(currentLoopLevel())
{
    setWindowTitle(QStringLiteral("Velmora's Book"));
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(velmoraIcon(size));
    setWindowIcon(icon);
    buildMenus();

    // No layout manager: the panel and the MDI area are placed by hand on
    // every resize, the panel docked to the left edge at full height.
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);

    mdiArea = new QMdiArea(client_);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(mdiArea->palette().brush(QPalette::Dark));
    forms().setMdiArea(mdiArea);

    buildNavigation(client_);
    client_->installEventFilter(this);

    resize(twipsToPx(kClientWidth), twipsToPx(kClientHeight) + menuBar()->sizeHint().height());
}

void MDIForm1::buildMenus()
{
    // No shortcuts and no access keys: the captions carry no "&".
    mnuFile = menuBar()->addMenu(QStringLiteral("文件"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->menuAction()->setObjectName(QStringLiteral("mnuFile"));
    mnuFileSep = separator(mnuFile, "mnuFileSep");
    mnuExit = mnuFile->addAction(QStringLiteral("退出"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    transfer::addTransferMenuItems(mnuFile, mnuFileSep);
    addBackupItems(mnuFile, mnuFileSep, this);

    mnuEdit = menuBar()->addMenu(QStringLiteral("设置"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->menuAction()->setObjectName(QStringLiteral("mnuEdit"));
    mnuPwd = mnuEdit->addAction(QStringLiteral("修改密码"));
    mnuPwd->setObjectName(QStringLiteral("mnuPwd"));
    mnuEditMenu = addEditMenu(this, mnuEdit->menuAction()).menu;

    mnuHelp = menuBar()->addMenu(QStringLiteral("帮助"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->menuAction()->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpSep = separator(mnuHelp, "mnuHelpSep");
    mnuAbout = mnuHelp->addAction(QStringLiteral("关于"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));

    connect(mnuExit, &QAction::triggered, this, [this] { mnuExit_Click(); });
    connect(mnuPwd, &QAction::triggered, this, [this] { mnuPwd_Click(); });
    connect(mnuAbout, &QAction::triggered, this, [this] { mnuAbout_Click(); });
}

void MDIForm1::buildNavigation(QWidget *client)
{
    Picture1 = new QWidget(client);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    QPalette p = Picture1->palette();
    p.setColor(QPalette::Window, QColor(224, 224, 224));
    Picture1->setPalette(p);

    nav_ = designNavRects();
    command3_ = designCommand3Rect();

    Frame1 = makeControl<QGroupBox>(Picture1, "Frame1", px(nav_[NavFrame1]), QStringLiteral("导航栏"));

    Label1 = makeLabel(Frame1, "Label1", QStringLiteral("用户："), px(nav_[NavLabel1]));
    Label2 = makeLabel(Frame1, "Label2", QStringLiteral("Label2"), px(nav_[NavLabel2]));
    // The user name is shown as typed, never read as markup.
    Label2->setTextFormat(Qt::PlainText);

    HyperLink1 = makeControl<HyperLink>(Frame1, "HyperLink1", px(nav_[NavHyperLink1]));
    const QString web = QString::fromUtf16(kMakerWebAddress);
    HyperLink1->setText(QString::fromUtf16(kMakerWebText));
    HyperLink1->setTarget(QUrl(web));
    HyperLink1->setFont(QFont(QStringLiteral("宋体"), 9));
    HyperLink1->setUnderline(true);

    // The buttons belong to the panel, not the frame, and are drawn above it.
    Command1 = makeControl<QPushButton>(Picture1, "Command1", px(nav_[NavCommand1]), QStringLiteral("我的帐本"));
    Command2 = makeControl<QPushButton>(Picture1, "Command2", px(nav_[NavCommand2]), QStringLiteral("增加收支"));
    Command3 = makeControl<QPushButton>(Picture1, "Command3", px(command3_), QStringLiteral("收支图表"));
    Command1->raise();
    Command2->raise();
    Command3->raise();

    chainTabOrder({Command1, Command2, Command3, HyperLink1});
    // The window opens with the focus on its first stop, "我的帐本", never
    // on the web link, where the next Enter would start a web browser.
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    placeNavigation();
}

void MDIForm1::placeNavigation()
{
    Frame1->setGeometry(px(nav_[NavFrame1]));
    Command1->setGeometry(px(nav_[NavCommand1]));
    Command2->setGeometry(px(nav_[NavCommand2]));
    Command3->setGeometry(px(command3_));
    Label1->setGeometry(px(nav_[NavLabel1]));
    Label2->setGeometry(px(nav_[NavLabel2]));
    HyperLink1->setGeometry(px(nav_[NavHyperLink1]));
}

bool MDIForm1::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == client_ && e->type() == QEvent::Resize)
        layOutClient();
    return QMainWindow::eventFilter(watched, e);
}

void MDIForm1::layOutClient()
{
    const int panel = twipsToPx(kPanelWidth);
    const QSize size = client_->size();
    Picture1->setGeometry(0, 0, panel, size.height());
    mdiArea->setGeometry(panel, 0, qMax(0, size.width() - panel), size.height());

    applyMoves(nav_, layOutNavigation(float(pxToTwips(size.height())), nav_));
    command3_ = command3Below(nav_[NavCommand2]);
    placeNavigation();
}

void MDIForm1::closeEvent(QCloseEvent *e)
{
    // Reached from inside a dialog or a progress loop (a screen reader or a
    // key can reach the menu then): a dialog on that stack may be a child of
    // this window, or of a child form, and must not go with it. The loops
    // end as 取消 first; the window closes once they have returned.
    if (nestedLoopsRunning(baseLoopLevel_)) {
        e->ignore();
        closeWhenUnwound(this, baseLoopLevel_, [this] { close(); });
        return;
    }
    // The program ends: jobs still running stop, and nothing asks anything.
    requestQuit();
    // The child forms close first, without any question of our own; one that
    // refuses keeps the main window open with it.
    mdiArea->closeAllSubWindows();
    for (QMdiSubWindow *sub : mdiArea->subWindowList()) {
        if (sub->isVisible()) {
            e->ignore();
            return;
        }
    }
    if (forms().find(formName(kMDIForm1)) == this)
        forms().unload(formName(kMDIForm1));
    e->accept();
}

void MDIForm1::Command1_Click()
{
    guarded([] {
        if (QWidget *books = forms().showAndFocus(formName(kFrmBooks)))
            books->setWindowTitle(QStringLiteral("我的帐本"));
    });
}

void MDIForm1::Command2_Click()
{
    guarded([] {
        const QString name = formName(kFrmSet);
        QWidget *set = forms().showAndFocus(name);
        if (!set)
            return;
        if (auto *del = forms().control<QPushButton>(name, QStringLiteral("Command2")))
            del->hide();
        set->setWindowTitle(QStringLiteral("增加收支"));
    });
}

void MDIForm1::Command3_Click()
{
    guarded([] {
        if (QWidget *stats = forms().showAndFocus(formName(kFrmStats)))
            stats->setWindowTitle(QStringLiteral("收支图表"));
    });
}

void MDIForm1::mnuPwd_Click()
{
    guarded([] {
        if (QWidget *edit = forms().showAndFocus(formName(kFrmEdit)))
            edit->setWindowTitle(QStringLiteral("修改密码"));
    });
}

void MDIForm1::mnuAbout_Click()
{
    guarded([] { forms().show(formName(kFrmAbout)); });
}

void MDIForm1::mnuExit_Click() { close(); }

} // namespace velmora
