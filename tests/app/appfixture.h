#pragma once
// The whole program as a user meets it: every form registered, a real
// ledger in a temporary working directory, boxes recorded, the clock pinned.
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace velmora {
class FlexGrid;
}

namespace velmora::test {

class AppFixture {
public:
    AppFixture();
    ~AppFixture();

    // The per-user folder ($XDG_DATA_HOME) while the fixture lives, unless
    // the test has set one: the undo journal goes there, never into the
    // user's home.
    QTemporaryDir dataHome;
    TempWorkDir dir;
    RecordingBoxes boxes;
    FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(12, 30, 0))};

    // The login dialog filled in and "登陆" clicked.
    void signIn(const QString &user, const QString &password);
    // A button of a form, by objectName (only the form's own controls).
    void click(const char16_t *form, const QString &button);
    template <typename T>
    T *control(const char16_t *form, const QString &name);
    QWidget *form(const char16_t *name);
    QString caption(const char16_t *name);
    // Double-clicks data row `row` (from 1) of the browser's grid.
    void doubleClickRow(int row);
    FlexGrid *grid();

private:
    bool ownDataHome_ = false;
};

} // namespace velmora::test

#include "platform/appinfo.h"
#include "platform/widgets/forms.h"

template <typename T>
T *velmora::test::AppFixture::control(const char16_t *form, const QString &name)
{
    T *c = forms().control<T>(formName(form), name);
    if (!c)
        qFatal("no control %s in %s", qUtf8Printable(name), qUtf8Printable(formName(form)));
    return c;
}
