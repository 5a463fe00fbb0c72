#pragma once
#include <QString>

namespace velmora::MdlSql {

// The most characters a password field takes, at sign-in and in the
// password change; a longer stored password could never be typed.
inline constexpr int kPasswordMaxLength = 10;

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

// False when the scrambled form holds the character with code 0 (U+0001 at
// positions 1, 4, 7, 10 or U+0003 at 3, 6, 9 give it): the ledger can
// neither store nor compare such a text, so no stored password equals it.
bool IsStorablePwd(const QString &scrambled);

} // namespace velmora::MdlSql
