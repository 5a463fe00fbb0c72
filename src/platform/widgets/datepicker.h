#pragma once
// The date and time picker of the entry editor and the browser: a
// QDateTimeEdit holding a date with its time of day, from 1601-01-01 to
// 9999-12-31. It shows and accepts back the ledger's canonical text
// "yyyy-MM-dd HH:mm:ss", the text the browser's grid shows.
#include <QDateTimeEdit>

namespace velmora {

class DatePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    enum class Shows { DateAndTime, DateOnly };
    explicit DatePicker(Shows shows = Shows::DateAndTime, QWidget *parent = nullptr);

    QDateTime Value() const { return dateTime(); }
    void setValue(const QDateTime &value);
    // Takes a date text ("yyyy-MM-dd HH:mm:ss", "yyyy-M-d H:m:s" or
    // "yyyy-M-d"). A text that is no date in range leaves the value as it
    // was and answers false.
    bool setValueText(const QString &text);

    static QDateTime parse(const QString &text); // invalid when no date
};

} // namespace velmora
