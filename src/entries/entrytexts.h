#pragma once
// The entry editor's fixed texts. The caption doubles as the editor's mode:
// nothing else remembers whether the fields hold a new entry or a change.
#include "data/entryfields.h"

namespace velmora::entries {

inline constexpr char16_t kAddingCaption[] = u"增加收支";
inline constexpr char16_t kModifyingCaption[] = u"帐目修改";

inline constexpr char16_t kIncompleteText[] = u"对不起，请填写完整";
// The validation box has always carried this spelling; users know it.
inline constexpr char16_t kIncompleteTitle[] = u"欢迎使用Velmora'sBOoks";
using data::kOutcomeTitle;
inline constexpr char16_t kInsertedText[] = u"今日收支已记录。";
inline constexpr char16_t kUpdatedText[] = u"数据修改成功。";
inline constexpr char16_t kDeletedText[] = u"当前帐目已删除。";

using data::kKindDebt;
using data::kKindExpense;
using data::kKindIncome;

} // namespace velmora::entries
