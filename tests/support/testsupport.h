#pragma once
// What the tests share: recorded message boxes, a pinned clock and a real
// ledger file in a temporary working directory.
#include "data/dberror.h"
#include "platform/clock.h"
#include "platform/messagebox.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace velmora::test {

// The program's start-up environment (fonts, Qt's Chinese translation), as
// the program installs it; ends the test process with what is missing, so
// no form is ever measured with stand-in fonts. Every test has it already;
// calling it again is cheap.
void requireAppEnvironment();

struct ShownBox {
    QString text;
    QString title;
    MsgIcon icon;
};

// Records every box instead of showing it; installed while it lives, from
// the start of a run (a quit of an earlier run forgotten). An optional hook
// runs while a box "is open" (to act as the user would then).
class RecordingBoxes final : public MessageBoxes {
public:
    RecordingBoxes();
    ~RecordingBoxes() override;
    void show(const QString &text, const QString &title, MsgIcon icon) override;

    QList<ShownBox> boxes;
    std::function<void(const ShownBox &)> onShow;
    QStringList texts() const;
    void clear() { boxes.clear(); }
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(const QDateTime &t);
    ~FixedClock() override;
    QDateTime now() const override { return time; }
    QDateTime time;
};

// A temporary directory that is the working directory while this lives,
// optionally holding a new ledger with one user.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    QString path() const { return dir_.path(); }
    QString ledgerPath() const;
    // Creates ace_ini.ycd with `user` and the plain password `password`.
    void createLedger(const QString &user = QStringLiteral("admin"), const QString &password = QStringLiteral("123"));

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Direct access to the ledger file, bypassing the program's routines.
QList<QStringList> queryFile(const QString &path, const QString &sql);
void execFile(const QString &path, const QString &sql);
QByteArray fileBytes(const QString &path);

} // namespace velmora::test
