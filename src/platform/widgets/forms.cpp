#include "forms.h"

#include "controls.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <memory>

namespace velmora {

Forms &Forms::instance()
{
    static Forms f;
    return f;
}

void Forms::registerForm(const QString &name, Kind kind, Factory factory)
{
    Entry &e = entries_[name];
    e.kind = kind;
    e.factory = std::move(factory);
}

void Forms::setMdiArea(QMdiArea *area) { mdi_ = area; }

QWidget *Forms::find(const QString &name) const
{
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.instance.data();
}

QWidget *Forms::load(const QString &name)
{
    const auto it = entries_.find(name);
    if (it == entries_.end())
        return nullptr;
    Entry &e = it->second;
    if (e.instance)
        return e.instance;
    std::unique_ptr<QWidget> w(e.factory());
    w->setObjectName(name);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // A focused command button is pressed with Enter as well as Space, in
    // every form; Qt does that by itself only inside dialogs.
    for (QPushButton *b : w->findChildren<QPushButton *>())
        b->setAutoDefault(true);
    if (auto *l = dynamic_cast<FormLoad *>(w.get()))
        l->formLoad(); // may throw: the half-made form goes with `w`
    if (e.kind == Kind::MdiChild && mdi_) {
        QMdiSubWindow *sub = mdi_->addSubWindow(w.get());
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (auto *order = dynamic_cast<FormTabOrder *>(w.get()))
        chainTabOrder(order->tabOrder());
    e.instance = w.release();
    return e.instance;
}

QWidget *Forms::show(const QString &name)
{
    QWidget *w = load(name);
    if (!w)
        return nullptr;
    QWidget *frame = frameOf(w);
    frame->show();
    w->show();
    frame->raise();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame); sub && mdi_)
        mdi_->setActiveSubWindow(sub);
    return w;
}

QWidget *Forms::showAndFocus(const QString &name)
{
    const bool fresh = !find(name);
    QWidget *w = show(name);
    if (w) {
        frameOf(w)->activateWindow();
        // A form takes the focus through its controls: an open one gives it
        // back to the control that had it last, a new one to the first stop
        // of its Tab order.
        QWidget *last = w->focusWidget();
        if (!fresh && last && last != w && w->isAncestorOf(last)) {
            last->setFocus(Qt::OtherFocusReason);
        } else {
            QList<QWidget *> candidates;
            if (auto *order = dynamic_cast<FormTabOrder *>(w))
                candidates = order->tabOrder();
            else
                for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
                    candidates.append(n);
            QWidget *target = w;
            for (QWidget *c : candidates) {
                if (w->isAncestorOf(c) && (c->focusPolicy() & Qt::TabFocus) && c->isEnabled() && c->isVisibleTo(w)) {
                    target = c;
                    break;
                }
            }
            target->setFocus(Qt::OtherFocusReason);
        }
    }
    return w;
}

void Forms::unload(const QString &name)
{
    const auto it = entries_.find(name);
    if (it == entries_.end() || !it->second.instance)
        return;
    QWidget *w = it->second.instance;
    // Forgotten at once, so the next use creates the form anew even before
    // the event loop has deleted this one (a form may unload itself from
    // inside its own handler).
    it->second.instance = nullptr;
    QWidget *frame = frameOf(w);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->close();
}

QWidget *Forms::frameOf(QWidget *form) const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        return sub;
    return form;
}

QWidget *Forms::owningForm(QObject *w) const
{
    for (QObject *o = w ? w->parent() : nullptr; o; o = o->parent()) {
        // A widget named like a form is a form, open or unloaded and not yet
        // deleted; an unloaded one owns its controls still, so they never
        // pass for its host's.
        const auto it = entries_.find(o->objectName());
        if (it != entries_.end() && o->isWidgetType())
            return it->second.instance == o ? it->second.instance.data() : nullptr;
    }
    return nullptr;
}

void Forms::reset()
{
    for (auto &[name, e] : entries_)
        delete e.instance.data();
    entries_.clear();
}

} // namespace velmora
