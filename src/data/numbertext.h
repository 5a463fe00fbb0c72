#pragma once
// Numbers as the user sees them: doubles written as plain decimal text with
// at most 15 significant digits, a minus sign for negatives, no grouping and
// no trailing zeros ("0.3", "749.75", "-50.5"); very large or small values
// fall back to an exponent ("1E+308"). Texts are read back as decimals.
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace velmora::data {

QString numberText(double value);

// Writes numberText(value) as UTF-8 into `buf` (at least 32 bytes) and
// returns its length; for the grid's bulk loading.
int numberTextUtf8(double value, char *buf);

// Writes numberText of minus the value `utf8` reads as into `buf` (at least
// 32 bytes) by adding or removing the sign, and returns its length, when
// `utf8` is already that value's numberText in plain decimals ("12.5",
// "-3", but not "0", "12.50" or "1E+20"); otherwise returns -1 and the
// caller negates the number itself.
int negatedTextUtf8(QByteArrayView utf8, char *buf);

// Reads a decimal number ("12.5", "-3", " 7 ", "1E+308"); nothing for any
// other text.
std::optional<double> parseDecimal(QByteArrayView utf8);
std::optional<double> parseDecimal(const QString &text);

} // namespace velmora::data
