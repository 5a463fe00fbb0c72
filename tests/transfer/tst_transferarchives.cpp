// Bill archives as WeChat Pay and Alipay mail them: listed and read in
// memory, with no password, wrong ones and the right one (WinZip AES-256
// and the traditional cipher), and the archives no bill comes in. Every
// archive is built here with libzip.
#include "sourcefixture.h"
#include "transferfixture.h"

#include "transfer/sources/archive.h"
#include "transfer/sources/filekind.h"
#include "transfer/sources/workbook.h"

#include <QStringEncoder>
#include <QTest>

using namespace velmora::transfer;
using namespace velmora::test;

// Lets ZipCipher be a column type in passwords_data and be read back with QFETCH.
Q_DECLARE_METATYPE(velmora::test::ZipCipher)

class TstTransferArchives : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void archiveListing();
    void passwords_data();
    void passwords();
    void workbookInsideArchive();
    void badArchive_data();
    void badArchive();
};

// QtTest runs this slot once before any test function, so requireAes is in force for every archive
// built below, the AES-256 ones included.
void TstTransferArchives::initTestCase()
{
    requireAes();
}

// Ten entries go in and six come back as bills, in the order they were added. The PDF, the
// directory entry "明细/", the "__MACOSX/" entry and "d.csv.bak" are left out. Extensions match in
// any letter case ("Bank.CSV", "b.TXT"), and a bill inside a directory keeps its path.
void TstTransferArchives::archiveListing()
{
    QStringEncoder gbk("GB18030");
    // The name's bytes are GB18030, so the listing further down must give it back as the Chinese
    // text and not as mangled UTF-8.
    const QByteArray gbkName = gbk.encode(QStringLiteral("支付宝交易明细(20260101-20260131).csv"));
    QVERIFY(QString::fromUtf8(gbkName).toUtf8() != gbkName); // stored without the UTF-8 flag
    const QByteArray zip = makeZip({{"微信支付账单(20260301-20260331).xlsx", "x"},
                                    {"说明.pdf", "x"},
                                    {"明细/", ""},
                                    {"__MACOSX/._bill.csv", "x"},
                                    {"明细/Bank.CSV", "x"},
                                    {gbkName, "x"},
                                    {"a.qif", "x"},
                                    {"b.TXT", "x"},
                                    {"c.xls", "x"},
                                    {"d.csv.bak", "x"}},
                                   ZipCipher::Traditional, "123456");
    const ArchiveListing l = listArchive(zip);
    QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
    QStringList names;
    for (const ArchiveMember &m : l.bills) {
        names << m.name;
        // Every entry was added under the traditional cipher, so each listed bill reports itself
        // encrypted.
        QVERIFY(m.encrypted);
    }
    QCOMPARE(names, QStringList({QStringLiteral("微信支付账单(20260301-20260331).xlsx"), QStringLiteral("明细/Bank.CSV"),
                                 QStringLiteral("支付宝交易明细(20260101-20260131).csv"), "a.qif", "b.TXT", "c.xls"}));
    // The member is found by its decoded name even though the archive stores the GB18030 bytes,
    // and the password opens the traditional cipher.
    const MemberBytes m = readArchiveMember(zip, QStringLiteral("支付宝交易明细(20260101-20260131).csv"), "123456");
    QCOMPARE(m.status, MemberStatus::Ok);
    QCOMPARE(m.bytes, QByteArray("x"));
    // An archive made without a cipher lists its bill as not encrypted.
    QVERIFY(!listArchive(makeZip({{"a.csv", "x"}})).bills.first().encrypted);
}

void TstTransferArchives::passwords_data()
{
    // Four rows: each cipher once with the bill deflated and once with it stored uncompressed.
    QTest::addColumn<ZipCipher>("cipher");
    QTest::addColumn<bool>("stored");
    QTest::newRow("AES-256, deflated") << ZipCipher::Aes256 << false;
    QTest::newRow("AES-256, stored") << ZipCipher::Aes256 << true;
    QTest::newRow("traditional, deflated") << ZipCipher::Traditional << false;
    QTest::newRow("traditional, stored") << ZipCipher::Traditional << true;
}

// No password asks for one; every wrong password is wrong, also the one in
// 256 that passes the traditional cipher's one-byte check and fails only
// on the CRC; the right one gives the bill.
void TstTransferArchives::passwords()
{
    QFETCH(ZipCipher, cipher);
    QFETCH(bool, stored);
    QByteArray bill = fixture(QStringLiteral("wechat.csv"));
    // Base64 of 4096 random bytes adds 5464 characters, so the bill compared at the end is several
    // kilobytes and not all repetitive text.
    bill += randomBytes(4096).toBase64();
    const QString name = QStringLiteral("微信支付账单(20260301-20260331).csv");
    // The password is the UTF-8 bytes of a string with Chinese characters, not plain ASCII.
    const QByteArray zip = makeZip({{name.toUtf8(), bill, stored}}, cipher, "支付宝123");

    // The two-argument call passes no password, and that is told apart from a wrong one.
    QCOMPARE(readArchiveMember(zip, name).status, MemberStatus::NeedPassword);
    // At one chance in 256 per password, 600 wrong passwords are expected to give about two that
    // pass the traditional cipher's check byte, so the CRC path is reached in most runs.
    for (int i = 0; i < 600; ++i) {
        const MemberBytes m = readArchiveMember(zip, name, "wrong" + QByteArray::number(i));
        QVERIFY2(m.status == MemberStatus::WrongPassword, qPrintable(QStringLiteral("password %1: %2").arg(i).arg(m.error)));
        // A wrong password leaves the bytes empty, with no partly decrypted data.
        QVERIFY(m.bytes.isEmpty());
    }
    const MemberBytes m = readArchiveMember(zip, name, QByteArray("支付宝123"));
    QCOMPARE(m.status, MemberStatus::Ok);
    QCOMPARE(m.bytes, bill);
}

// A workbook in an AES archive, read from memory, as the readers get it.
void TstTransferArchives::workbookInsideArchive()
{
    const QList<QStringList> rows = wechatRows(true);
    // The same password encrypts both members with AES-256: an XLSX built from the WeChat rows and
    // an XLS fixture.
    const QByteArray zip = makeZip({{"微信支付账单.xlsx", xlsxOf(rows, {5})}, {"ccb.xls", fixture(QStringLiteral("ccb.xls"))}},
                                   ZipCipher::Aes256, "987654");
    // Both members count as bills.
    QCOMPARE(listArchive(zip).bills.size(), 2);
    const MemberBytes m = readArchiveMember(zip, QStringLiteral("微信支付账单.xlsx"), "987654");
    QCOMPARE(m.status, MemberStatus::Ok);
    // Kind detection works on the decrypted bytes alone.
    QCOMPARE(detectFileKind(m.bytes), FileKind::Xlsx);
    const WorkbookResult r = readXlsx(m.bytes);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    // Compares the row three from the end, its cells trimmed, with the row written, so rows deep
    // in the sheet came through.
    QCOMPARE(trimmed(r.table.cells(rows.size() - 3)), rows[rows.size() - 3]);

    const MemberBytes x = readArchiveMember(zip, QStringLiteral("ccb.xls"), "987654");
    QCOMPARE(detectFileKind(x.bytes), FileKind::Xls);
    // The XLS member's first cell is read back from the decrypted bytes.
    QCOMPARE(readXls(x.bytes).table.cell(0, 0), QStringLiteral("本文件由网上银行导出"));
}

// Each row holds the archive, the error listArchive gives (empty when listing succeeds) and the
// error readArchiveMember gives for "bill.csv".
void TstTransferArchives::badArchive_data()
{
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<QString>("listError");  // listArchive's
    QTest::addColumn<QString>("readError");  // readArchiveMember's for "bill.csv"
    // The good archive has a "bill.csv" of 8000 hex characters and a second member; the next three
    // rows damage it.
    const QByteArray good = makeZip({{"bill.csv", randomBytes(4000).toHex()}, {"other.csv", "x"}});
    const QString damaged = QStringLiteral("压缩包不完整或已损坏，无法打开。请重新下载后再导入。");
    // Cutting the last 30 bytes and cutting half away both break the archive, and listing and
    // reading give the same message.
    QTest::newRow("truncated") << good.left(good.size() - 30) << damaged << damaged;
    QTest::newRow("cut in half") << good.left(good.size() / 2) << damaged << damaged;
    // Only the local header signature followed by text: not enough to open.
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 nothing more") << damaged << damaged;
    QList<ZipEntry> many;
    for (int i = 0; i < 9999; ++i)
        many.append({"bill" + QByteArray::number(i) + ".csv", ""});
    QTest::newRow("9,999 entries") << makeZip(many) << QString() << QStringLiteral("压缩包里没有名为“bill.csv”的帐单文件。");
    // One more member makes 10,000. Both calls then refuse the whole archive, even though
    // "bill.csv" is now in it, so 9,999 is the largest count accepted.
    many.append(ZipEntry{"bill.csv", "x"});
    const QString tooMany = QStringLiteral("压缩包里有 10000 个文件，太多了，不像是帐单，没有读取。");
    QTest::newRow("10,000 entries") << makeZip(many) << tooMany << tooMany;
    // Frees the 10,000 entries before the remaining rows.
    many.clear();
    const QString climbing = QStringLiteral("压缩包里有路径不安全的文件（“../../x”），没有读取。");
    // A path that climbs out makes both calls refuse the whole archive, although "bill.csv" is
    // fine and "../../x" is not even a bill.
    QTest::newRow("../../x") << makeZip({{"bill.csv", "x"}, {"../../x", "x"}}) << climbing << climbing;
    // "a/../../b.csv" leaves the root only after its first step in, so the check must follow the
    // whole path and not just its start.
    QTest::newRow("climbing in the middle") << makeZip({{"bill.csv", "x"}, {"a/../../b.csv", "x"}})
                                            << QStringLiteral("压缩包里有路径不安全的文件（“a/../../b.csv”），没有读取。")
                                            << QStringLiteral("压缩包里有路径不安全的文件（“a/../../b.csv”），没有读取。");
    // An absolute path is refused the same way, even when it is listed before the bill.
    QTest::newRow("absolute") << makeZip({{"/etc/bill.csv", "x"}, {"bill.csv", "x"}})
                              << QStringLiteral("压缩包里有路径不安全的文件（“/etc/bill.csv”），没有读取。")
                              << QStringLiteral("压缩包里有路径不安全的文件（“/etc/bill.csv”），没有读取。");
    // The two calls word the lack differently: listing names the accepted kinds, reading names the
    // missing member.
    QTest::newRow("no bill") << makeZip({{"说明.pdf", "x"}})
                             << QStringLiteral("压缩包里没有帐单文件（CSV、TXT、XLSX、XLS 或 QIF）。")
                             << QStringLiteral("压缩包里没有名为“bill.csv”的帐单文件。");
    // Fifty MiB of zeros deflate by more than 1000 to 1, so listing passes and only reading the
    // member refuses it.
    QTest::newRow("zip bomb, 1000 times") << makeZip({{"bill.csv", QByteArray(50 * 1024 * 1024, '\0')}}) << QString()
                                          << QStringLiteral("压缩包里的“bill.csv”解压后是压缩前的 1000 倍以上，不像是帐单（可能是“压缩炸弹”），没有读取。");
    // Zeros with a random byte every kilobyte deflate some 250 times: far
    // below the ratio limit, so only the size stops it.
    QByteArray sparse(129 * 1024 * 1024, '\0');
    // One random byte per KiB: 129 MiB gives 132,096 of them, written at offsets 0, 1024, 2048 and
    // so on.
    const QByteArray noise = randomBytes(sparse.size() / 1024);
    for (qsizetype i = 0; i < noise.size(); ++i)
        sparse[i * 1024] = noise[i];
    // 129 MiB is past the 128 MB limit while its ratio stays near 250, so the size check alone
    // must refuse it.
    QTest::newRow("beyond 128 MB") << makeZip({{"bill.csv", sparse}}) << QString()
                                   << QStringLiteral("压缩包里的“bill.csv”解压后超过 128 MB，帐单文件最多 128 MB，没有读取。");
}

// For every damaged archive, reading "bill.csv" fails outright and returns no bytes.
void TstTransferArchives::badArchive()
{
    QFETCH(QByteArray, zip);
    QFETCH(QString, listError);
    QFETCH(QString, readError);
    QCOMPARE(listArchive(zip).error, listError);
    const MemberBytes m = readArchiveMember(zip, QStringLiteral("bill.csv"), "pw");
    QCOMPARE(m.status, MemberStatus::Failed);
    QCOMPARE(m.error, readError);
    QVERIFY(m.bytes.isEmpty());
}

// Builds a main that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstTransferArchives)
#include "tst_transferarchives.moc"
