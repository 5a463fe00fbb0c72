#pragma once
// The entry editor as the user meets it: a child window of an MDI area with
// a real ledger in a temporary working directory, recorded message boxes, a
// pinned clock and a stand-in browser window that the editor should close.
#include "testsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

class QMdiArea;

namespace velmora {
class DatePicker;
}

namespace velmora::test {

struct EntryRow {
    QString id, title, amount, date, place, kind;
};

class EditorFixture {
public:
    static const QDateTime kNow; // the pinned clock

    EditorFixture();
    ~EditorFixture();

    TempWorkDir dir;
    // The per-user folder ($XDG_DATA_HOME) while the fixture lives, so that
    // the undo journal is written here and never in the user's home.
    QTemporaryDir dataHome;
    RecordingBoxes boxes;
    FixedClock clock{kNow};

    QWidget *form() const;
    QWidget *frame() const; // the MDI sub-window
    template <typename T>
    T *control(const char *name) const { return form()->findChild<T *>(QString::fromLatin1(name)); }
    QLineEdit *edit(const char *name) const { return control<QLineEdit>(name); }
    QPushButton *button(const char *name) const { return control<QPushButton>(name); }
    QComboBox *combo() const { return control<QComboBox>("Combo1"); }
    DatePicker *date() const;
    // After a reset: the four text fields empty, the date the pinned now,
    // the kind kept.
    void verifyReset(const QString &kind) const;

    // What the main window's "增加收支" does.
    QWidget *openForAdding();
    // What a double-click on a browser row does, the row given as the grid
    // shows it.
    QWidget *openForModifying(const EntryRow &row);
    // A plain window registered as the browser.
    QWidget *openBrowser();
    bool browserOpen() const;

    // Stores an entry directly in the file; returns its ID.
    QString addEntry(const QString &title, const QString &amount, const QString &date, const QString &place,
                     const QString &kind);
    QList<QStringList> rows() const; // ID, bTitle, bMoney, bDate, bAddress, bLevel by ID

    // Clicks into `field`, selects what it holds and types `text` key by
    // key (Chinese through key events that carry the text).
    void type(QWidget *field, const QString &text);
    void click(const char *buttonName);
    void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier); // to the focused widget
    QString focusName() const; // objectName of the control holding the focus

private:
    std::unique_ptr<QMdiArea> area_;
    QByteArray previousDataHome_;
    bool hadDataHome_ = false;
};

} // namespace velmora::test
