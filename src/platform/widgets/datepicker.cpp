/*
 * Configures a QDateTimeEdit for the ledger's range and text, and parses typed date texts;
 * setValueText parses, then checks the range, then goes through setValue, which drops
 * milliseconds.
 */
#include "datepicker.h"

#include <QCalendarWidget>
#include <QRegularExpression>

namespace velmora {

DatePicker::DatePicker(Shows shows, QWidget *parent) : QDateTimeEdit(parent)
{
    setTimeSpec(Qt::LocalTime);
    setDateTimeRange(QDateTime(QDate(1601, 1, 1), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    setDisplayFormat(shows == Shows::DateAndTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    // The field shows digits only, the same on every system; the calendar
    // pop-up names months and days in Chinese whatever the system's locale.
    setLocale(QLocale::c());
    setCalendarPopup(true);
    auto *calendar = new QCalendarWidget(this);
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    setCalendarWidget(calendar);
}

void DatePicker::setValue(const QDateTime &value)
{
    // Keep whole seconds: the ledger stores no fractions.
    const QTime t = value.time();
    setDateTime(QDateTime(value.date(), QTime(t.hour(), t.minute(), t.second())));
}

QDateTime DatePicker::parse(const QString &text)
{
    // Month, day and time fields may have one or two digits; the time and its seconds are
    // optional, and surrounding whitespace is ignored. A text with hour and minute only gets
    // second 0.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return QDateTime();
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t = m.captured(4).isEmpty()
        ? QTime(0, 0)
        : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    // Digits that match but name no day or time, such as month 13 or hour 24, give an invalid
    // result rather than a wrapped value.
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

bool DatePicker::setValueText(const QString &text)
{
    const QDateTime v = parse(text);
    // The range test also rejects valid years below 1601.
    if (!v.isValid() || v < minimumDateTime() || v > maximumDateTime())
        return false;
    setValue(v);
    return true;
}

} // namespace velmora
