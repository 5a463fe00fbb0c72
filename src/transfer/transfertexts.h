#pragma once
// The texts the import and export show the user.
#include "data/entryfields.h"

namespace velmora::transfer::texts {

using data::kOutcomeTitle;
// "导入完成：新增 N 条，重复 M 条，跳过 K 条。"
inline constexpr char16_t kImportDone[] = u"导入完成：新增 %1 条，重复 %2 条，跳过 %3 条。";
inline constexpr char16_t kExportDone[] = u"导出完成：共 %1 条帐目，已写入 %2。";
// The 编号 of entries whose texts held a NUL or bytes that are no UTF-8.
inline constexpr char16_t kExportRepaired[] =
    u"编号为 %1 的帐目含有空字符或无法识别的字节，导出时已换成“\uFFFD”。";
inline constexpr char16_t kExportRepairedMore[] = u"%1 等 %2 条";

inline constexpr char16_t kUnknownFormat[] =
    u"无法识别该文件的格式。本程序能读取：微信支付账单（CSV）、支付宝交易明细（CSV）、"
    u"银行等导出的分隔文本（CSV，逗号、分号或制表符分隔）、QIF 文件，以及本程序导出的 CSV。";
inline constexpr char16_t kEmptyFile[] = u"文件是空的，没有可以导入的内容。";
inline constexpr char16_t kBinaryFile[] = u"文件含有空字符（NUL），不是文本帐单。" ;
inline constexpr char16_t kTooLarge[] = u"文件太大（%1 MB）。帐单文件最多 %2 MB。";
inline constexpr char16_t kBadEncoding[] =
    u"文件的编码无法识别：它既不是 UTF-8，也不是 GBK（GB18030）。请把它另存为 UTF-8 后再导入。";
inline constexpr char16_t kUtf16[] = u"文件是 UTF-16 编码。请把它另存为 UTF-8 或 GBK 后再导入。";
inline constexpr char16_t kCannotRead[] = u"无法读取文件 %1：%2";
inline constexpr char16_t kNotRegular[] = u"它不是普通文件（是管道、设备或套接字），请选择帐单文件本身";
inline constexpr char16_t kNoHeader[] = u"这不是%1：找不到它的表头行（%2）。";
inline constexpr char16_t kNoMapping[] = u"请在“列的对应”中选择日期列和金额列。";
inline constexpr char16_t kCancelled[] = u"导入已取消，帐本没有改变。";
inline constexpr char16_t kArchiveCancelled[] = u"压缩包没有打开，什么也没有读取。";

// Reasons a row is not added.
inline constexpr char16_t kReasonDuplicateLedger[] = u"重复：帐本中已有相同的帐目";
inline constexpr char16_t kReasonNeutral[] = u"中性交易（收/支为“%1”），不计收支";
inline constexpr char16_t kReasonNotPaid[] = u"付款没有成功（%1）";
inline constexpr char16_t kReasonBadAmount[] = u"无法识别的金额“%1”";
inline constexpr char16_t kReasonBigAmount[] = u"金额“%1”超出帐本的范围（绝对值须小于 1e15）";
inline constexpr char16_t kReasonBadDate[] = u"无法识别的日期“%1”";
inline constexpr char16_t kReasonShortRow[] = u"这一行的列数不够（%1 列，应有 %2 列）";
// The first line and how many lines the open field took, up to the file's end.
inline constexpr char16_t kReasonOpenQuote[] = u"引号没有闭合：第 %1 行起的 %2 行（到文件末尾）都被读进了这一行，均未导入";
inline constexpr char16_t kReasonNoAmount[] = u"没有金额";
inline constexpr char16_t kReasonClosedAndRefunded[] = u"付款没有成功（%1），第 %2 行的退款与它相抵，两行都不计收支";
inline constexpr char16_t kReasonRefundOfClosed[] = u"退款：原付款（第 %1 行）已关闭，没有付出的钱也没有退回，不计收支";
inline constexpr char16_t kReasonRefundNoPayment[] = u"退款：原付款不在本帐单中";
inline constexpr char16_t kReasonInOutCancel[] = u"同一行的收入 %1 与支出 %2 相抵为 0";
inline constexpr char16_t kReasonBadDirection[] = u"无法识别的借贷方向“%1”";
inline constexpr char16_t kReasonForeignCurrency[] = u"外币交易（%1），默认不导入";
inline constexpr char16_t kReasonPossibleDuplicate[] = u"可能重复：与第 %1 号帐目金额相同、日期相近";
inline constexpr char16_t kReasonBadQif[] = u"QIF 记录不完整：%1";
inline constexpr char16_t kReasonQifRepeated[] =
    u"QIF 记录在第 %1 行又给出一次%2，可能缺少记录结束行“^”，几条记录连在了一起：第 %3 行起的 %4 行均未导入";

// Notes on rows that are added in a way worth seeing.
inline constexpr char16_t kNoteInAndOut[] = u"同一行有收入 %1 和支出 %2，按差额记入";
inline constexpr char16_t kNoteRefund[] = u"退款：记为收入";
inline constexpr char16_t kNoteRefunded[] = u"%1：付款仍记为支出，退款另行记为收入";

} // namespace velmora::transfer::texts
