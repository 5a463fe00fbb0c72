#include "passwordfield.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>

namespace velmora {
namespace {

// The mask character is a style hint, not a property of the field; this
// style answers "*" and leaves everything else to the application's style.
class StarMaskStyle final : public QProxyStyle {
public:
    StarMaskStyle() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0; // never show the last character typed
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void switchInputMethodOff(QLineEdit *field)
{
    // QLineEdit re-derives this attribute when the echo mode or read-only
    // state changes, so this has to come after both.
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

void makePasswordField(QLineEdit *field, int maxLength)
{
    auto *style = new StarMaskStyle;
    style->setParent(field);
    field->setStyle(style);
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(maxLength);
    switchInputMethodOff(field);
    field->setInputMethodHints(field->inputMethodHints() | Qt::ImhHiddenText);
}

void setFieldColours(QLineEdit *field, const QColor &background, const QColor &text)
{
    QPalette p = field->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, background);
        p.setColor(group, QPalette::Text, text);
    }
    field->setPalette(p);
}

} // namespace velmora
