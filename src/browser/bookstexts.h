/*
 * Holds the browser's fixed texts as UTF-16 constants for QString::fromUtf16. They serve as
 * captions, button labels, headings, accessible names and find-bar messages, and the texts
 * carrying %1 or %2 are filled in with QString::arg.
 */
#pragma once
// The browser's fixed texts. The captions double as the browser's view:
// nothing else remembers which rows the grid lists.
#include "data/entryfields.h"

namespace velmora::browser {

// viewStatement compares the window title with these texts exactly. kAllCaption is never compared,
// because any caption that matches none of them gives all entries.
inline constexpr char16_t kDebtsCaption[] = u"债务";
inline constexpr char16_t kRangeCaption[] = u"查看数据";
inline constexpr char16_t kTodayCaption[] = u"当天数据";
inline constexpr char16_t kAllCaption[] = u"全部数据";

// Separate constants from the captions, although the today and all buttons share their captions'
// texts, so a label can change without changing which view is chosen.
inline constexpr char16_t kRangeButton[] = u"查看";
inline constexpr char16_t kTodayButton[] = u"当天数据";
inline constexpr char16_t kAllButton[] = u"全部数据";
inline constexpr char16_t kDebtsButton[] = u"债务";

inline constexpr char16_t kStatisticsHeading[] = u"收支统计：";
inline constexpr char16_t kBalanceHeading[] = u"结余：";
inline constexpr char16_t kStartDateName[] = u"开始日期";
inline constexpr char16_t kEndDateName[] = u"结束日期";
inline constexpr char16_t kGridName[] = u"帐目";

// formatGrid compares each kind cell byte for byte with this text in UTF-8, so it must match the
// stored kind exactly.
inline constexpr const char16_t *kExpense = data::kKindExpense;
inline constexpr char16_t kModifyingCaption[] = u"帐目修改";

// The find bar.
inline constexpr char16_t kFindLabel[] = u"查找：";
inline constexpr char16_t kFindName[] = u"查找";
inline constexpr char16_t kFindKindLabel[] = u"状态：";
inline constexpr char16_t kFindKindName[] = u"状态";
inline constexpr char16_t kFindAllKinds[] = u"全部";
inline constexpr char16_t kFindAmountLabel[] = u"金额：";
inline constexpr char16_t kFindAmountName[] = u"金额";
// %1 is the row count passed by showFound.
inline constexpr char16_t kFindFound[] = u"找到 %1 条";
inline constexpr char16_t kFindBadAmount[] = u"金额写法不对";
inline constexpr char16_t kFindClose[] = u"关闭";
inline constexpr char16_t kFindCloseName[] = u"关闭查找";
// rangeText fills %1 and %2 with the bounds. The two texts below are for a range with only its
// start or only its end.
inline constexpr char16_t kFindRange[] = u"期间：%1 至 %2（不含）";
inline constexpr char16_t kFindRangeFrom[] = u"期间：%1 起";
inline constexpr char16_t kFindRangeTo[] = u"期间：%1 之前";
inline constexpr char16_t kFindKinds[] = u"状态：%1";
inline constexpr char16_t kFindPlaceGroup[] = u"地点：%1";
inline constexpr char16_t kFindTitleGroup[] = u"名称：%1";
inline constexpr char16_t kFindNoPlace[] = u"（无地点）";
inline constexpr char16_t kFindNoTitle[] = u"（无名称）";

// A figure whose amounts add up to no finite number.
inline constexpr char16_t kNoFigure[] = u"无法计算";

} // namespace velmora::browser
