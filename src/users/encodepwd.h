#pragma once
#include <QString>

namespace velmora::MdlSql {

// Scrambles a password before it is stored in or compared with Sys_User.
// Works on code page 936 codes: "9" always becomes "$"; otherwise the code
// of the character at position i (from 1) is lowered by 1, raised by 2 or
// lowered by 3 for i mod 3 = 1, 2, 0, and the character with the new code is
// taken. The result has as many characters as the password.
//
// A character takes its code page 936 code as a Chinese Windows system gives
// it, best fit included ("¥" has the code of "￥"); one the code page has no
// code for counts as "?" (code 63). A computed code that is no
// character of the code page (a lone lead byte, an invalid trail byte)
// becomes the private-use character U+F0000 + code (U+100000 + code - 0xFFFE
// for the two highest codes), so every code maps to its own character.
QString EncodePwd(const QString &password);

} // namespace velmora::MdlSql
