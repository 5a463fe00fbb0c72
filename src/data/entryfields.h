#pragma once
// One ledger entry as every part of the program handles it: the columns of
// BK_Books by position (select * lists them in this order, the browser's
// grid shows them as its columns 1 to 6 and the double-click reads them
// back by position; the insert and update take them in this order), the
// three kinds its bLevel holds, and the title of the forms' outcome boxes.
namespace velmora::data {

enum EntryColumn : int {
    kEntryId = 1, // 编号
    kEntryTitle,  // 名称
    kEntryMoney,  // 金额
    kEntryDate,   // 时间
    kEntryPlace,  // 地址
    kEntryKind,   // 状态
    kEntryColumnCount = kEntryKind,
};

// The kinds, compared as whole texts; the expense comes first in the
// editor's list and is the one the grid marks.
inline constexpr char16_t kKindExpense[] = u"支出";
inline constexpr char16_t kKindIncome[] = u"收入";
inline constexpr char16_t kKindDebt[] = u"债务";

// The title of the outcome messages of the sign-in, the password change
// and the entry editor.
inline constexpr char16_t kOutcomeTitle[] = u"欢迎使用Velmora's Books";

} // namespace velmora::data
