#pragma once
// The statistics window's fixed texts.
#include "data/entryfields.h"

namespace velmora::stats {

inline constexpr char16_t kCaption[] = u"收支图表";
inline constexpr char16_t kYearLabel[] = u"年份：";
inline constexpr char16_t kYearName[] = u"年份";
inline constexpr char16_t kSaveButton[] = u"保存图片…";
inline constexpr char16_t kSaveTitle[] = u"保存图片";
inline constexpr char16_t kPngFilter[] = u"PNG 图片 (*.png)";
inline constexpr char16_t kTableName[] = u"收支明细";
// Read out with a table: what Enter and a double-click on a figure do.
inline constexpr char16_t kOpenEntriesHint[] = u"回车或双击：在帐本中查看这一项的帐目";
inline constexpr char16_t kMonthChartName[] = u"每月收支图";
inline constexpr char16_t kYearChartName[] = u"历年收支图";
inline constexpr char16_t kHoverName[] = u"图表提示";
inline constexpr char16_t kHoverHint[] = u"将鼠标停在柱子上可看到月份和金额。";
inline constexpr char16_t kLoading[] = u"正在统计…";
inline constexpr char16_t kNoEntries[] = u"帐本中还没有收入或支出。";

inline constexpr char16_t kIncome[] = u"收入";
inline constexpr char16_t kExpense[] = u"支出";
inline constexpr char16_t kNet[] = u"结余";
inline constexpr char16_t kMonth[] = u"月份";
inline constexpr char16_t kYearTotal[] = u"全年合计";
inline constexpr char16_t kYearDebts[] = u"本年债务";
inline constexpr char16_t kAxisTitle[] = u"金额（元）";
inline constexpr char16_t kCopy[] = u"复制";
inline constexpr char16_t kNoFigure[] = u"无法计算";

// "%1年每月收支", "历年收支", "%1月", "%1年"; the chart of all years when
// it shows only some of them: first and last year shown, how many in all.
inline constexpr char16_t kMonthChartTitle[] = u"%1年每月收支";
inline constexpr char16_t kYearChartTitle[] = u"历年收支";
inline constexpr char16_t kYearPageTitle[] = u"历年收支（%1年至%2年，共 %3 个年份）";
inline constexpr char16_t kMonthName[] = u"%1月";
inline constexpr char16_t kYearNameText[] = u"%1年";

// The page of the rankings of expense.
inline constexpr char16_t kMonthlyTab[] = u"每月收支";
inline constexpr char16_t kRankingTab[] = u"支出排行";
inline constexpr char16_t kPagesName[] = u"页面";
inline constexpr char16_t kPeriodLabel[] = u"期间：";
inline constexpr char16_t kPeriodName[] = u"期间";
inline constexpr char16_t kWholeYear[] = u"全年";
inline constexpr char16_t kByPlace[] = u"按地点";
inline constexpr char16_t kByTitle[] = u"按名称";
inline constexpr char16_t kPlaceHeading[] = u"地点";
inline constexpr char16_t kTitleHeading[] = u"名称";
inline constexpr char16_t kAmount[] = u"金额";
inline constexpr char16_t kShare[] = u"占比";
inline constexpr char16_t kChange[] = u"较上月";
inline constexpr char16_t kRankingTableName[] = u"%1排行";
inline constexpr char16_t kRankingChartName[] = u"%1支出图";
inline constexpr char16_t kNoExpense[] = u"本期没有支出。";

// The rankings of expense: the group of entries without a place or a
// title, and the rest of the groups.
inline constexpr char16_t kNoPlace[] = u"（无地点）";
inline constexpr char16_t kNoTitle[] = u"（无名称）";
inline constexpr char16_t kOtherGroups[] = u"其他";
// The change against the month before of a group that had none then.
inline constexpr char16_t kNewGroup[] = u"新";

using data::kOutcomeTitle;
inline constexpr char16_t kNotSaved[] = u"图片没有保存：无法写入 %1（%2）。";
inline constexpr char16_t kNotSavedBecause[] = u"图片没有保存。\n%1";
inline constexpr char16_t kPictureName[] = u"收支图表-%1.png";

} // namespace velmora::stats
