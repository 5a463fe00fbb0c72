#pragma once
// Every SQL text the program issues, in one place. The user-facing
// statements keep the Jet dialect the ledger was designed with (date
// literals between # signs, Date()); the translator turns those pieces into
// SQLite before a statement runs.

namespace velmora::data::sql {

inline constexpr char16_t kConnectionString[] =
    u"Provider=MSDataShape;Data Source=ace_ini.ycd; Data Provider=Microsoft.Jet.OLEDB.4.0;"
    u"Jet OLEDB:Database Password=#!(QQRRTTmoon";

// 1: sign-in and the old-password check.
inline constexpr char16_t kSignInHead[] = u"select * from Sys_User where uID ='";
inline constexpr char16_t kSignInMid[] = u"' and upwd ='";
inline constexpr char16_t kSignInTail[] = u"'";

// 2: the password change.
inline constexpr char16_t kChangePwdHead[] = u"update Sys_User set uPwd='";
inline constexpr char16_t kChangePwdMid[] = u"' where uID='";
inline constexpr char16_t kChangePwdTail[] = u"'";

// 3: a new entry.
inline constexpr char16_t kInsertHead[] = u"insert into BK_Books(bTitle,bMoney,bDate,bAddress,bLevel) values('";
inline constexpr char16_t kInsertAfterTitle[] = u"',";
inline constexpr char16_t kInsertAfterAmount[] = u",'";
inline constexpr char16_t kInsertAfterDate[] = u"','";
inline constexpr char16_t kInsertAfterPlace[] = u"','";
inline constexpr char16_t kInsertTail[] = u"')";

// 4: a changed entry (no blank before "where").
inline constexpr char16_t kUpdateHead[] = u"update BK_Books set bTitle='";
inline constexpr char16_t kUpdateAfterTitle[] = u"',bMoney=";
inline constexpr char16_t kUpdateAfterAmount[] = u",bDate='";
inline constexpr char16_t kUpdateAfterDate[] = u"',baddress='";
inline constexpr char16_t kUpdateAfterPlace[] = u"',blevel='";
inline constexpr char16_t kUpdateAfterKind[] = u"'where id=";

// 5: a deleted entry.
inline constexpr char16_t kDeleteHead[] = u"delete from BK_Books where id=";

// 6 to 9: the browser's views.
inline constexpr char16_t kTodayView[] =
    u"select * from BK_Books where bdate >= Date() and bdate <= Date()+1 and blevel <> '债务' order by ID";
inline constexpr char16_t kAllView[] = u"select * from BK_Books where blevel <> '债务' order by ID";
inline constexpr char16_t kRangeHead[] = u"select * from BK_Books where bdate >=  #";
inline constexpr char16_t kRangeMid[] = u"# and bdate <=  #";
inline constexpr char16_t kRangeTail[] = u"# and blevel <> '债务' order by ID";
inline constexpr char16_t kDebtsView[] = u"select * from BK_Books where blevel = '债务' order by ID";

// 10 to 13: the balance.
inline constexpr char16_t kIncomeExists[] = u"select * from bk_books where blevel ='收入'";
inline constexpr char16_t kExpenseExists[] = u"select * from bk_books where blevel ='支出'";
inline constexpr char16_t kIncomeSum[] = u"select sum(bmoney) from bk_books where blevel='收入'";
inline constexpr char16_t kExpenseSum[] = u"select sum(bmoney) from bk_books where blevel='支出'";

// Checked on every connection: what the file holds (tables, and any
// trigger or view), then the columns of the two ledger tables, hidden and
// generated ones included.
inline constexpr char kReadSchema[] = "select type, name, sql from sqlite_master";
inline constexpr char kTableColumns[] = "select name from pragma_table_xinfo(?1)";

inline constexpr char kPragmaSynchronous[] = "PRAGMA synchronous=FULL";

// The schema of a new ledger file. Dates are canonical text
// "yyyy-MM-dd HH:mm:ss" so that text comparison orders them; amounts are
// floating point so that sums never overflow; user names ignore ASCII letter
// case, scrambled passwords compare exactly.
inline constexpr char kCreateSchema[] =
    "PRAGMA journal_mode=DELETE;"
    "CREATE TABLE BK_Books("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " bTitle TEXT,"
    " bMoney REAL CHECK (bMoney IS NULL OR typeof(bMoney) IN ('real','integer')),"
    " bDate TEXT CHECK (bDate IS NULL OR bDate GLOB"
    "  '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),"
    " bAddress TEXT,"
    " bLevel TEXT);"
    "CREATE INDEX BK_Books_Level ON BK_Books(bLevel, bMoney);"
    "CREATE INDEX BK_Books_Date ON BK_Books(bDate);"
    "CREATE TABLE Sys_User("
    " uID TEXT COLLATE NOCASE PRIMARY KEY,"
    " uPwd TEXT COLLATE BINARY);";

inline constexpr char kInsertUser[] = "INSERT INTO Sys_User(uID, uPwd) VALUES (?1, ?2)";

} // namespace velmora::data::sql
