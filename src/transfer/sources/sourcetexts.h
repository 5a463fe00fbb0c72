/*
 * Fixed Chinese messages as UTF-16 literals, one constant per failure a workbook or bill archive
 * can meet. Placeholders follow Qt's %1 and %2 style, so each is meant to be turned into a QString
 * and given its values with arg.
 */
#pragma once
// What the user reads when a workbook or a bill archive cannot be opened.
namespace velmora::transfer::texts {

// Tells the user a PDF cannot be imported and to export the statement as Excel or CSV instead.
inline constexpr char16_t kPdfFile[] =
    u"这是 PDF 文件，不能直接导入。请在银行 App 或网银中导出 Excel 或 CSV 格式的明细后再导入。";
inline constexpr char16_t kExcelPassword[] =
    u"这个 Excel 文件设置了打开密码，请在 Excel 中取消密码并另存后再导入。";
// An Office compound document that holds no Excel workbook, such as a Word file.
inline constexpr char16_t kOtherCompound[] =
    u"这个文件是 Office 复合文档，但里面没有 Excel 工作簿（可能是 Word 或其他程序的文件），不能导入。";

// Workbooks.
inline constexpr char16_t kXlsxDamaged[] = u"Excel 文件已损坏，无法读取：%1";
inline constexpr char16_t kXlsxNotZip[] = u"文件不完整，或不是 xlsx 格式（xlsx 文件是一个 zip 压缩包）";
inline constexpr char16_t kXlsxNoWorkbook[] = u"找不到工作簿的目录（xl/workbook.xml）";
inline constexpr char16_t kXlsxNoSheet[] = u"工作簿里没有工作表";
inline constexpr char16_t kXlsxMissingPart[] = u"找不到工作表“%1”的内容（%2）";
// %1 names the XML part and %2 the line where its parsing failed.
inline constexpr char16_t kXlsxBadXml[] = u"%1 的 XML 格式有误（第 %2 行）";
// %1 is the cell reference and %2 the shared-string index it asked for.
inline constexpr char16_t kXlsxBadString[] = u"单元格 %1 引用的第 %2 个共享字符串不存在";
// XFD and 1048576 are Excel's last column and row.
inline constexpr char16_t kXlsxBadReference[] = u"单元格位置“%1”超出了 Excel 的范围（最多到 XFD 列、第 1048576 行）";
inline constexpr char16_t kXlsxTooManyColumns[] = u"第 %1 行超过 16384 列";
inline constexpr char16_t kXlsxTooLarge[] = u"Excel 文件解压后超过 %1 MB，太大，无法导入。";
inline constexpr char16_t kSheetTooLarge[] = u"工作表的单元格太多，无法导入。";
// %1 is the error code FreeXL returned.
inline constexpr char16_t kXlsDamaged[] = u"Excel 文件（.xls）已损坏或格式无法识别，无法读取（FreeXL 错误 %1）。";
inline constexpr char16_t kXlsNoMemoryFile[] = u"无法在内存中打开 Excel 文件：%1";

// Bill archives.
inline constexpr char16_t kZipDamaged[] = u"压缩包不完整或已损坏，无法打开。请重新下载后再导入。";
inline constexpr char16_t kZipTooManyEntries[] = u"压缩包里有 %1 个文件，太多了，不像是帐单，没有读取。";
inline constexpr char16_t kZipBadName[] = u"压缩包里有路径不安全的文件（“%1”），没有读取。";
inline constexpr char16_t kZipNoBill[] = u"压缩包里没有帐单文件（CSV、TXT、XLSX、XLS 或 QIF）。";
inline constexpr char16_t kZipNoMember[] = u"压缩包里没有名为“%1”的帐单文件。";
// %2 appears twice; QString::arg fills every occurrence of the lowest marker, so both show the
// same size limit.
inline constexpr char16_t kZipMemberTooLarge[] = u"压缩包里的“%1”解压后超过 %2 MB，帐单文件最多 %2 MB，没有读取。";
// %2 is the ratio of unpacked to packed size that was exceeded.
inline constexpr char16_t kZipMemberBomb[] =
    u"压缩包里的“%1”解压后是压缩前的 %2 倍以上，不像是帐单（可能是“压缩炸弹”），没有读取。";
inline constexpr char16_t kZipMemberDamaged[] = u"压缩包里的“%1”已损坏，无法解压。请重新下载后再导入。";
// Asking for an archive's password (MemberStatus::NeedPassword), and again
// after a wrong one (MemberStatus::WrongPassword).
inline constexpr char16_t kChooseMember[] = u"压缩包里有几个帐单文件，请选择要导入的一个：%1";
inline constexpr char16_t kNestedArchive[] = u"压缩包里的“%1”又是一个压缩包，请先解开外面的压缩包。";
inline constexpr char16_t kZipAskPassword[] = u"这个压缩包有密码。请输入微信支付或支付宝发给你的解压密码：";
inline constexpr char16_t kZipWrongPassword[] = u"解压密码不对，请再输入一次。";
// The member uses a compression or encryption method this program cannot unpack.
inline constexpr char16_t kZipUnsupported[] = u"压缩包里的“%1”使用了本程序不支持的压缩或加密方式。";

} // namespace velmora::transfer::texts
