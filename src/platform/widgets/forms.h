#pragma once
// The program's forms, each a single global instance created on first use
// and reached by its name (the form's objectName). Forms talk to each other
// only through here: they show each other and read and write each other's
// controls, found by objectName. A form is either a child window of the
// main window's MDI area or a top-level window.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>

class QMdiArea;
class QMdiSubWindow;

namespace velmora {

// A form with load-time work. formLoad() runs once, when the form is
// created, before it is first shown; if it throws, the form is discarded.
class FormLoad {
public:
    virtual ~FormLoad() = default;
    virtual void formLoad() = 0;
};

// A form's Tab order. Qt rebuilds a widget's focus chain in the order its
// controls were made whenever the widget changes parent (as a form does when
// it moves into a sub-window), so the registry lays the order again once a
// form has its place, and gives a new form's focus to the first stop.
class FormTabOrder {
public:
    virtual ~FormTabOrder() = default;
    virtual QList<QWidget *> tabOrder() const = 0;
};

class Forms {
public:
    using Factory = std::function<QWidget *()>;
    enum class Kind { TopLevel, MdiChild };

    static Forms &instance();

    void registerForm(const QString &name, Kind kind, Factory factory);
    // The MDI area that hosts the child forms (the main window's).
    void setMdiArea(QMdiArea *area);

    // The open instance, or nullptr.
    QWidget *find(const QString &name) const;
    template <typename T>
    T *find(const QString &name) const { return qobject_cast<T *>(find(name)); }

    // The instance, created (and loaded) when it is not open.
    QWidget *load(const QString &name);
    template <typename T>
    T *load(const QString &name) { return qobject_cast<T *>(load(name)); }

    // Loads if needed, shows without modality and brings to the front.
    QWidget *show(const QString &name);
    // Shows and gives the focus.
    QWidget *showAndFocus(const QString &name);
    // Closes and destroys the instance, if open.
    void unload(const QString &name);
    // The window that carries the form's caption (its MDI sub-window, or the
    // form itself).
    QWidget *frameOf(QWidget *form) const;

    // A control of an open form by objectName, or nullptr. Only the form's
    // own controls count: the main window's MDI area holds other forms
    // whose controls may carry the same names.
    template <typename T>
    T *control(const QString &form, const QString &name) const
    {
        QWidget *f = find(form);
        if (!f)
            return nullptr;
        const auto found = f->findChildren<T *>(name);
        for (T *c : found)
            if (owningForm(c) == f)
                return c;
        return nullptr;
    }
    // The registered form that `w` belongs to (nearest enclosing one).
    QWidget *owningForm(QObject *w) const;

    // Forgets every registration (tests).
    void reset();

private:
    struct Entry {
        Kind kind = Kind::TopLevel;
        Factory factory;
        QPointer<QWidget> instance;
    };
    std::map<QString, Entry> entries_;
    QPointer<QMdiArea> mdi_;
};

inline Forms &forms() { return Forms::instance(); }

} // namespace velmora
