#pragma once
// The browser's fixed texts. The captions double as the browser's view:
// nothing else remembers which rows the grid lists.
#include "data/entryfields.h"

namespace velmora::browser {

inline constexpr char16_t kDebtsCaption[] = u"债务";
inline constexpr char16_t kRangeCaption[] = u"查看数据";
inline constexpr char16_t kTodayCaption[] = u"当天数据";
inline constexpr char16_t kAllCaption[] = u"全部数据";

inline constexpr char16_t kRangeButton[] = u"查看";
inline constexpr char16_t kTodayButton[] = u"当天数据";
inline constexpr char16_t kAllButton[] = u"全部数据";
inline constexpr char16_t kDebtsButton[] = u"债务";

inline constexpr char16_t kStatisticsHeading[] = u"收支统计：";
inline constexpr char16_t kBalanceHeading[] = u"结余：";
inline constexpr char16_t kStartDateName[] = u"开始日期";
inline constexpr char16_t kEndDateName[] = u"结束日期";
inline constexpr char16_t kGridName[] = u"帐目";

inline constexpr const char16_t *kExpense = data::kKindExpense;
inline constexpr char16_t kModifyingCaption[] = u"帐目修改";

// A figure whose amounts add up to no finite number.
inline constexpr char16_t kNoFigure[] = u"无法计算";

} // namespace velmora::browser
