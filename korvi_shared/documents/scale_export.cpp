/*
 * Writes unit records and their PLU codes in three forms: a set of products.* text files, a single
 * tab-separated TMS file, and a PDF list for people to read. pluNumber decides for both scale
 * formats which records can be written, and the ones it turns down are returned as skipped, while
 * the PDF lists every record. The TMS text has to be put together as header, items, footer,
 * because the header opens the PLU section that the footer closes. Failures to write a file or
 * create the folder are thrown as std::runtime_error.
 */
#include "korvi_shared/documents/scale_export.h"

#include "korvi_shared/documents/doc_block.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/private_files.h"
#include "korvi_shared/utils/money.h"

#include <QDir>
#include <QLocale>
#include <QPainter>
#include <QSaveFile>
#include <stdexcept>

namespace korvi {
using namespace doc;

namespace {

// Added to the PLU to form the article number, in both scale formats: PLU 42 becomes article
// 10042.
constexpr qint64 kArticleOffset = 10000;
// Tied to kRowHeight: more rows on a page, or taller ones, need room that the title, heading row
// and foot also share.
constexpr int kRecordsPerPage = 30;

// The scale reads TAB, CR and LF as field and record ends: inside a name they become spaces.
QString fieldText(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return text;
}

// Each row ends with a tab before its line feed, so the last field is closed by a tab like the
// others.
QString tmsLine(const QStringList& fields) { return fields.join(QLatin1Char('\t')) + QStringLiteral("\t\n"); }

// For fixed rows: each string is a whole row with its inner tabs already in place, and only the
// closing tab and line feed are added.
QString tmsLines(std::initializer_list<const char*> lines) {
    QString out;
    for (const char* line : lines) out += QString::fromUtf8(line) + QStringLiteral("\t\n");
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and puts it in place on commit. If opening, writing or
    // committing fails, the exception leaves before the new content replaces anything, and an
    // older file at the path stays as it was. Empty content is valid: 0 bytes written equals size
    // 0, and an empty file results.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("file cannot be written: " + path.toStdString() + ": " + file.errorString().toStdString());
}

QString joinPath(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

QVector<ScaleUnitRecord> skippedOf(const QVector<ScaleUnitRecord>& records) {
    QVector<ScaleUnitRecord> skipped;
    // This is the same test the generators use to leave a record out, so a record is either in the
    // scale file or in this list.
    for (const auto& r : records)
        if (!ScaleExport::pluNumber(r.unit.pluCode)) skipped << r;
    return skipped;
}

// The position sets the number written to the file: the first entry is 1, "Default" is 9. The
// loops in _tmsHeader run to a fixed 9, so a change in the number of entries must be made there
// too.
const char* const kDepartments[] = {"T-Weight",         "T-Count",    "Service Charge", "Discount & Rounding",
                                    "Not Cash Payment", "Reserved 6", "Reserved 7",     "Reserved 8",
                                    "Default"};

}  // namespace

std::optional<qint64> ScaleExport::pluNumber(const std::optional<QString>& pluCode) {
    // Twelve digits at most keep the value far inside the qint64 range, so the conversion below
    // cannot overflow.
    if (!pluCode || pluCode->isEmpty() || pluCode->size() > 12) return std::nullopt;
    for (QChar c : *pluCode)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // Leading zeros are lost here: "0042" and "42" both give 42.
    return pluCode->toLongLong();
}

// Gives the digits without a point, then a comma and the number of decimals: 12.50 becomes "12.5"
// and then "125,1", 12.00 becomes "12,0", and 0.05 becomes "005,2".
QString ScaleExport::_formatPrice(double price) {
    QString text = money::toFixed(price, 2);
    const int point = text.indexOf(QLatin1Char('.'));
    // Zeros are cut only when there is a point. The loop stops at the point at the latest, so
    // 100.00 ends as "100" and keeps the zeros of its whole part.
    if (point >= 0) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    const int dot = text.indexOf(QLatin1Char('.'));
    // Must be counted before the point is removed in the next step; afterwards its position is
    // gone.
    const int decimals = dot < 0 ? 0 : int(text.size()) - dot - 1;
    text.remove(QLatin1Char('.'));
    return text + QLatin1Char(',') + QString::number(decimals);
}

// Weights run 1, 3, 1, 3 from the left, which is right only for exactly twelve digits. The
// characters must be digits, since digitValue gives -1 for others; buildScaleBarcode checks this
// first.
int ScaleExport::_ean13CheckDigit(const QString& twelveDigits) {
    int sum = 0;
    for (int i = 0; i < twelveDigits.size(); ++i) sum += twelveDigits[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer remainder matters when the sum is a multiple of 10: 10 - 0 would give 10, and the
    // check digit must be 0.
    return (10 - sum % 10) % 10;
}

QString ScaleExport::buildScaleBarcode(const QString& plu) {
    if (!pluNumber(plu)) return {};
    // PLU "42" is padded to "00042", which gives "200004200000". The weighted sum is 2 + 4 × 3 + 2
    // = 16, so the check digit is 4 and the barcode 2000042000004.
    const QString digits = QStringLiteral("20") + plu.rightJustified(5, QLatin1Char('0')).left(5) + QStringLiteral("00000");
    return digits + QString::number(_ean13CheckDigit(digits));
}

QString ScaleExport::_genTXP(const QVector<ScaleUnitRecord>& records) {
    QString out;
    for (const auto& r : records) {
        const auto plu = pluNumber(r.unit.pluCode);
        if (!plu) continue;
        const QString article = QString::number(*plu + kArticleOffset);
        // Fields are found by position, and the article number fills the first, third and fourth.
        // With the zeros and the "0.0" added below, a row has 13 + 10 + 1 = 24 fields.
        QStringList f{article, fieldText(r.itemName), article, article, QStringLiteral("7"),
                      _formatPrice(r.unit.price).remove(QLatin1Char(',')), QStringLiteral("4"), QStringLiteral("20"),
                      QStringLiteral(" 0.000"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral(" 0.000"),
                      QStringLiteral("5")};
        for (int i = 0; i < 10; ++i) f << QStringLiteral("0");
        f << QStringLiteral("0.0");
        // Unlike the TMS rows, these have no tab before the line feed.
        out += f.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

QString ScaleExport::_genREB(const QVector<ScaleUnitRecord>& records) {
    QStringList lines;
    // Leaves out the same records as _genTXP, so the two files list the same articles in the same
    // order. The join puts no line feed after the last row.
    for (const auto& r : records)
        if (const auto plu = pluNumber(r.unit.pluCode)) lines << QString::number(*plu + kArticleOffset) + QStringLiteral("\t0");
    return lines.join(QLatin1Char('\n'));
}

QString ScaleExport::_genRSC() {
    QString out;
    // Fifty fixed rows, from M0,S0 to M9,S4, independent of the records.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 5; ++j) out += QStringLiteral("M%1,S%2,00,00,100\n").arg(i).arg(j);
    return out;
}

QString ScaleExport::_genRSN(const QDateTime& now) {
    // A fixed locale keeps the digits and the AM/PM marks English whatever language the system
    // runs in.
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QString time = en.toString(now, QStringLiteral("M/dd/yyyy h:mm:ss AP"));
    const QString fixed = en.toString(QDate(1899, 12, 30), QStringLiteral("M/dd/yyyy"));
    QString out;
    for (int n = 1; n <= 45; ++n) {
        const QString line = QString::number(n) + QLatin1Char(',') + time + QLatin1Char(',') + fixed + QLatin1Char(',') + time +
                             QLatin1Char(',') + fixed + QStringLiteral(",0,0.00,0,0,0,0\n");
        // Each number from 1 to 45 is written three times in a row, 135 rows in all, with the same
        // time stamp throughout.
        out += line + line + line;
    }
    return out;
}

ScaleExportResult ScaleExport::exportTXP(const QVector<ScaleUnitRecord>& records, const QString& folder) {
    ScaleExportResult result;
    result.skipped = skippedOf(records);
    // Adds a path to the result only after its file is written. If a later file fails, the
    // exception ends the export, and the files written before it stay in the folder.
    const auto write = [&](const char* extension, const QString& text) {
        const QString path = joinPath(folder, QStringLiteral("products.") + QLatin1String(extension));
        writeFile(path, text.toUtf8());
        result.files << path;
    };
    write("TXP", _genTXP(records));
    write("REB", _genREB(records));
    // INFO and MSG are created with no content, so an export yields the full set of six files.
    write("INFO", QString());
    write("MSG", QString());
    write("RSC", _genRSC());
    write("RSN", _genRSN(QDateTime::currentDateTime()));
    return result;
}

QString ScaleExport::_tmsHeader() {
    QString out = tmsLines({"ECS\tVER\t100", "CLR\tTMS", "CLR\tEND", "DWL\tTMS", "END\tTMS", "CLR\tTMT", "CLR\tEND",
                            "DWL\tTMT", "END\tTMT", "DWL\tSCP"});
    // The three ranges differ: 0 to 73, 0 to 63, and 1 to 63 for the last, which has no row 0.
    for (int i = 0; i <= 73; ++i) out += QStringLiteral("SCP\t0\t%1\t0\t\n").arg(i);
    for (int i = 0; i <= 63; ++i) out += QStringLiteral("SCP\t1\t%1\t0\t\n").arg(i);
    for (int i = 1; i <= 63; ++i) out += QStringLiteral("SCP\t2\t%1\t0\t\n").arg(i);
    out += tmsLines({"END\tSCP", "CLR\tDPT", "CLR\tEND", "DWL\tDPT"});
    for (int i = 0; i < 9; ++i) out += QStringLiteral("DPT\t%1\t%2\t\n").arg(i + 1).arg(QLatin1String(kDepartments[i]));
    out += tmsLines({"END\tDPT", "CLR\tCLS", "CLR\tEND", "DWL\tCLS"});
    for (int i = 0; i < 9; ++i)
        out += QStringLiteral("CLS\t%1\t%2\t%1\t0\t0\t0\t0\t0\t0\t\n").arg(i + 1).arg(QLatin1String(kDepartments[i]));
    // Ends with the PLU section open. Item rows must follow directly, and _tmsFooter starts with
    // the matching END.
    out += tmsLines({"END\tCLS", "CLR\tPLU", "CLR\tEND", "DWL\tPLU"});
    return out;
}

QString ScaleExport::_genTMSItem(const ScaleUnitRecord& record) {
    const auto plu = pluNumber(record.unit.pluCode);
    // An empty string adds no row, so exportTMS can append the result without checking it.
    if (!plu) return {};
    const QString article = QString::number(*plu + kArticleOffset);
    const QString zero = QStringLiteral("0"), zeroPair = QStringLiteral("0,0");
    // The row has 69 fields known only by position, and the numbers in the comments below count
    // them from 1. A field added or dropped moves all that follow. The price keeps its comma here,
    // so 12.5 is the single field "125,1".
    QStringList f{QStringLiteral("PLU"), QString::number(*plu), article, article, QStringLiteral("3"),
                  _formatPrice(record.unit.price), zeroPair, zeroPair};
    const auto repeat = [&f](const QString& value, int times) {
        for (int i = 0; i < times; ++i) f << value;
    };
    repeat(zero, 6);                        // 9-14
    f << QStringLiteral("9") << fieldText(record.itemName);  // 15, 16
    // Empty fields still take up their positions, so they cannot be left out.
    repeat(QString(), 8);                   // 17-24
    repeat(zero, 4);                        // 25-28
    f << QStringLiteral("1");               // 29
    repeat(zero, 4);                        // 30-33
    f << QStringLiteral("180");             // 34
    repeat(zero, 2);                        // 35, 36
    repeat(zeroPair, 2);                    // 37, 38
    // Four blocks of five fields: one zero, one 127 and three zero pairs.
    for (int block = 0; block < 4; ++block) {  // 39-58
        f << zero << QStringLiteral("127");
        repeat(zeroPair, 3);
    }
    repeat(zero, 7);    // 59-65
    f << QString();     // 66
    repeat(zero, 3);    // 67-69
    return tmsLine(f);
}

QString ScaleExport::_tmsFooter(const QString& shopName) {
    struct Bar {
        const char *code, *name, *f4, *f5, *f6, *f7, *format;
    };
    static const Bar bars[] = {
        {"0", "System Default", "0", "0", "0", "0", "A000A000A000A000A000A000"},
        {"1", "Barcode-1", "0", "0", "0", "0", "B201E500K500A000A000A000"},
        {"2", "Barcode-2", "0", "0", "0", "0", "B201F501K500A000A000A000"},
        {"3", "Barcode-3", "0", "0", "0", "0", "F701K500A000A000A000A000"},
        {"4", "Barcode-4", "0", "0", "0", "0", "B201E400K600A000A000A000"},
        {"5", "Barcode-5", "0", "0", "0", "0", "B201F401K600A000A000A000"},
        {"6", "Barcode-6", "0", "0", "0", "0", "F601K600A000A000A000A000"},
        {"7", "Barcode-7", "0", "0", "0", "0", "B701L500A000A000A000A000"},
        {"8", "Barcode-8", "0", "0", "0", "0", "B601L600A000A000A000A000"},
        {"9", "Barcode-9", "0", "0", "0", "0", "B501L700A000A000A000A000"},
        {"28", "QS-Item", "0", "0", "99999", "0", "B201F501K500A000A000A000"},
        {"29", "QS-Sum", "11", "0", "99999", "0", "=001B201F501K500=100=200=000"},
    };
    // Each row becomes one LAS line with its twelve numbers in this order.
    static const int layouts[17][12] = {
        {0, 2, 0, 0, 1, 0, 5, 5, 0, 0, 432, 72},      {7, 1, 0, 0, 1, 0, 8, 2, 5, 74, 257, 35},
        {11, 3, 0, 0, 1, 0, 0, 1, 281, 77, 150, 27},  {14, 1, 0, 4, 1, 0, 5, 1, 281, 106, 107, 34},
        {16, 3, 5, 0, 1, 0, 4, 1, 389, 107, 43, 34},  {17, 0, 0, 0, 1, 0, 5, 1, 1, 119, 275, 113},
        {19, 3, 1, 0, 1, 0, 5, 1, 281, 146, 150, 26}, {20, 2, 7, 0, 1, 0, 0, 1, 282, 177, 108, 34},
        {21, 3, 7, 0, 1, 0, 4, 1, 388, 177, 43, 34},  {22, 4, 1, 0, 1, 0, 0, 0, 277, 213, 153, 80},
        {25, 3, 3, 0, 1, 0, 0, 1, 289, 216, 130, 27}, {26, 3, 4, 0, 1, 0, 5, 1, 0, 236, 131, 25},
        {29, 3, 6, 0, 9, 0, 5, 1, 141, 236, 135, 26}, {30, 3, 5, 0, 1, 0, 4, 0, 389, 247, 42, 42},
        {31, 2, 32, 0, 1, 0, 0, 1, 278, 248, 110, 41}, {32, 2, 3, 0, 1, 0, 5, 1, 1, 264, 132, 24},
        {33, 1, 0, 15, 9, 0, 5, 1, 139, 265, 139, 24},
    };
    static const int settingsA[][2] = {{250, 0}, {5, 28},  {0, 28},  {21, 1},  {22, 7},  {23, 7}, {202, 2},
                                       {203, 2}, {100, 0}, {101, 0}, {185, 0}, {186, 0}, {187, 0}};
    static const int settingsB[][2] = {{139, 0}, {1, 28}, {2, 20}, {208, 3}, {196, 3}, {6, 29}, {7, 20}, {456, 5}};

    // Closes the PLU section that _tmsHeader left open, so this text must come right after the
    // last item.
    QString out = tmsLines({"END\tPLU", "CLR\tBAR", "CLR\tEND", "DWL\tBAR"});
    for (const Bar& b : bars)
        out += tmsLine({QStringLiteral("BAR"), QLatin1String(b.code), QLatin1String(b.name), QLatin1String(b.f4),
                        QLatin1String(b.f5), QLatin1String(b.f6), QLatin1String(b.f7), QLatin1String(b.format)});
    out += tmsLines({"END\tBAR", "CLR\tLAB", "CLR\tEND", "DWL\tLAB"});
    QStringList label{QStringLiteral("LAB"), QStringLiteral("28"), QStringLiteral("Clone: Item Label: 60*40mm"),
                      QStringLiteral("1"), QStringLiteral("54"), QStringLiteral("37"),
                      QStringLiteral("سعر الوحده"), QStringLiteral("صافي الوزن"), QStringLiteral("العدد"),
                      QStringLiteral("الإجمالي"), QStringLiteral("تاريخ الإنتاج"), QStringLiteral("SAR"),
                      QStringLiteral("تاريخ الإنتهاء"), QStringLiteral("kg")};
    // Together with the 14 fields above, these 8 empty ones, the "1" and the 55 empty ones make a
    // LAB row of 78 fields.
    for (int i = 0; i < 8; ++i) label << QString();
    label << QStringLiteral("1");
    for (int i = 0; i < 55; ++i) label << QString();
    out += tmsLine(label);
    for (const auto& row : layouts) {
        QStringList f{QStringLiteral("LAS")};
        for (int v : row) f << QString::number(v);
        out += tmsLine(f);
    }
    out += tmsLines({"LAE", "END\tLAB", "CLR\tSAL", "CLR\tEND", "DWL\tSAL", "END\tSAL"});
    // Puts one blank line between the SAL section and the TMS section that follows.
    out += QLatin1Char('\n');
    out += tmsLines({"DWL\tTMS"});
    for (const auto& s : settingsA) out += QStringLiteral("TMS\t%1\t%2\t\n").arg(s[0]).arg(s[1]);
    // The two TMT rows bring a tab of their own before the closing one, which gives each an empty
    // third field.
    out += tmsLines({"END\tTMS", "DWL\tTMT", "TMT\t2\t", "TMT\t3\t", "END\tTMT", "DWL\tTMS"});
    for (const auto& s : settingsB) out += QStringLiteral("TMS\t%1\t%2\t\n").arg(s[0]).arg(s[1]);
    out += tmsLines({"END\tTMS", "DWL\tBAR"});
    // Bars 28 and 29 are written a second time, now with J500 where the table above has K500.
    out += QStringLiteral("BAR\t28\tQS-Item\t0\t0\t99999\t0\tB201F501J500A000A000A000\t\n");
    out += QStringLiteral("BAR\t29\tQS-Sum\t11\t0\t99999\t0\t=001B201F501J500=100=200=000\t\n");
    out += tmsLines({"END\tBAR", "DWL\tTMT"});
    // A tab or line break in the shop name would split this row, so it is cleaned like the item
    // names.
    out += QStringLiteral("TMT\t0\t") + fieldText(shopName) + QStringLiteral("\t\n");
    out += tmsLines({"END\tTMT"});
    // Closes the ECS block begun in the header's first row; the file ends here without a line
    // feed.
    out += QStringLiteral("END\tECS\t");
    return out;
}

ScaleExportResult ScaleExport::exportTMS(const QVector<ScaleUnitRecord>& records, const QString& folder,
                                         const QString& shopName) {
    // With no usable record the file is still written, with an empty PLU section between header
    // and footer.
    QString text = _tmsHeader();
    for (const auto& r : records) text += _genTMSItem(r);
    text += _tmsFooter(shopName);
    const QString dir = joinPath(folder, QStringLiteral("JHSCALE"));
    // mkpath also succeeds when the folder already exists, so a repeated export works and replaces
    // the earlier file.
    if (!QDir().mkpath(dir)) throw std::runtime_error("folder cannot be created: " + dir.toStdString());
    const QString path = joinPath(dir, QStringLiteral("A_xxx.TMS"));
    writeFile(path, text.toUtf8());
    return {{path}, skippedOf(records)};
}

namespace {

const QColor kSlate(0x2F, 0x3E, 0x4E);
const QColor kStripe(0xEE, 0xEE, 0xEE);
const QColor kRuleGrey(0x9E, 0x9E, 0x9E);

BlockPtr cell(const DocFont& font, const QString& t, double size, HAlign align, const QColor& color = Qt::black) {
    TextStyle s;
    s.size = size;
    s.align = align;
    s.color = color;
    // One line only, because the rows have a fixed height and a second line would run into the
    // next row.
    s.maxLines = 1;
    return text(font, t, s);
}

// An item's name stays whole on its one line: a long one prints smaller instead of being cut.
BlockPtr nameCell(const DocFont& font, const QString& t) {
    TextStyle s;
    s.size = 11;
    s.align = HAlign::Right;
    s.minSize = 4;
    return text(font, t, s);
}

// The font's line height leaves room for Arabic marks that digits never use: thirty rows with an
// 18-pt PLU fit a page only when each row keeps to a fixed height, its content centred on it.
class FixedHeightBlock : public Block {
public:
    FixedHeightBlock(BlockPtr child, double height) : _child(std::move(child)), _height(height) {}
    // Reports the fixed height whatever the child needs; only the width comes from the child.
    QSizeF measure(double maxWidth) const override { return {_child->measure(maxWidth).width(), _height}; }
    void paint(QPainter& painter, const QRectF& rect) const override {
        const double natural = _child->measure(rect.width()).height();
        // The child gets its natural height around the row's centre. With a natural height of 30
        // in a row of 22, it starts 4 above the row and ends 4 below, so the spare space of the
        // font falls outside the row and the digits stay centred.
        _child->paint(painter, QRectF(rect.left(), rect.center().y() - natural / 2, rect.width(), natural));
    }

private:
    BlockPtr _child;
    double _height;
};

// Thirty records and the heading row take 31 × 22 = 682 of the page's height.
constexpr double kRowHeight = 22;

// "#", name, unit, PLU from the right in the proportion 1 : 5 : 3 : 2.
BlockPtr pluRow(const QVector<BlockPtr>& cells, const QColor& background) {
    static const double weights[] = {1, 5, 3, 2};
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 0, VAlign::Center);
    // There are four weights, so a row may have at most four cells.
    for (int i = 0; i < cells.size(); ++i) row->flex(cells[i], weights[i]);
    BoxStyle s;
    s.background = background;
    s.padding = QMarginsF(4, 0, 4, 0);
    return box(std::make_shared<FixedHeightBlock>(row, kRowHeight), s);
}

}  // namespace

QByteArray ScaleExport::buildPluListPdf(const QVector<ScaleUnitRecord>& records, const QByteArray& fontBytes) {
    const DocFont font = DocFont::fromBytes(fontBytes);
    PageSetDocument document(QPageSize(QPageSize::A4), QMarginsF(24, 24, 24, 24));
    const int total = int(records.size());
    // Rounds up: 61 records give (61 + 29) / 30 = 3 pages. No records give 0, raised to 1 so that
    // the list still has a page with its title and foot.
    const int pages = qMax(1, (total + kRecordsPerPage - 1) / kRecordsPerPage);
    for (int page = 0; page < pages; ++page) {
        auto top = std::make_shared<ColumnBlock>();
        top->add(cell(font, QStringLiteral("قائمة أكواد PLU للميزان"), 25, HAlign::Center), HAlign::Stretch);
        top->add(rule(8, 1, kRuleGrey), HAlign::Stretch);
        top->add(pluRow({cell(font, QStringLiteral("#"), 16, HAlign::Center, Qt::white),
                         cell(font, QStringLiteral("اسم الصنف"), 16, HAlign::Right, Qt::white),
                         cell(font, QStringLiteral("الوحدة"), 16, HAlign::Center, Qt::white),
                         cell(font, QStringLiteral("كود PLU"), 16, HAlign::Center, Qt::white)},
                        kSlate),
                 HAlign::Stretch);
        // The last page stops at the record count: with 61 records, page index 2 holds only record
        // index 60.
        for (int i = page * kRecordsPerPage; i < qMin(total, (page + 1) * kRecordsPerPage); ++i) {
            const ScaleUnitRecord& r = records[i];
            // Counts on across pages, so the second page starts at 31. It also picks the stripe,
            // and as a page holds an even number of rows, each page begins with a white one.
            const int number = i + 1;
            // The PLU is printed as stored, with leading zeros, and a record without one gets an
            // empty cell instead of being left out.
            top->add(pluRow({cell(font, QString::number(number), 11, HAlign::Center),
                             nameCell(font, r.itemName), cell(font, r.unit.name, 11, HAlign::Center),
                             cell(font, r.unit.pluCode.value_or(QString()), 18, HAlign::Center)},
                            number % 2 == 1 ? QColor(Qt::white) : kStripe),
                     HAlign::Stretch);
        }
        auto foot = std::make_shared<ColumnBlock>();
        foot->add(rule(6, 0.5, kRuleGrey), HAlign::Stretch);
        // The item total covers all records, including those the scale files would skip.
        foot->add(cell(font,
                       QStringLiteral("الصفحة %1 / %2  —  إجمالي الأصناف: %3").arg(page + 1).arg(pages).arg(total),
                       11, HAlign::Center),
                  HAlign::Stretch);
        document.addPage(top, foot);
    }
    return document.render();
}

QString ScaleExport::exportToPdf(const QVector<ScaleUnitRecord>& records, const QByteArray& font) {
    // The PDF is complete in memory before the file is touched, so a failure while building it
    // leaves an earlier list in place. The fixed name means each export replaces the last one.
    const QByteArray pdf = buildPluListPdf(records, font);
    // A folder of the user's own: in a shared one, another account could plant a link at the name.
    const QString path = joinPath(platform::privateTempDir(), QStringLiteral("scale_plu_list.pdf"));
    writeFile(path, pdf);
    // The path is returned only once access is limited to the owner; otherwise the caller gets an
    // exception.
    if (!platform::restrictToOwner(path)) throw std::runtime_error("file cannot be made private: " + path.toStdString());
    return path;
}

}  // namespace korvi
