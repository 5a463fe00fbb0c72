#pragma once
// The kit the forms build their controls with: every control is named (the
// forms' registry and the other forms find it by objectName) and stands at
// its designed place in twips; every input carries its label's text as its
// accessible name; the Tab order is laid in one call.
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QRect>
#include <QString>
#include <utility>

class QWidget;

namespace velmora {

// A designed rectangle (twips) in pixels.
QRect twipsRect(double left, double top, double width, double height);

// A new W, made from `args` and `parent`, named `name` and placed at
// `geometry` (pixels).
template <typename W, typename... Args>
W *makeControl(QWidget *parent, const char *name, const QRect &geometry, Args &&...args)
{
    auto *w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

inline QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    return makeControl<QLabel>(parent, name, geometry, text);
}

// A text box read aloud as `accessibleName` (its label's text).
inline QLineEdit *makeTextBox(QWidget *parent, const char *name, const QString &accessibleName, const QRect &geometry)
{
    auto *t = makeControl<QLineEdit>(parent, name, geometry);
    t->setAccessibleName(accessibleName);
    return t;
}

// Tab runs through `stops` in this order.
void chainTabOrder(const QList<QWidget *> &stops);

} // namespace velmora
