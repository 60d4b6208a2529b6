/*
 * Checks a Workbook, then encodes it as BIFF8 records in a single "Workbook" stream inside a
 * compound file. encodeWorkbook first runs checkWorkbook and gathers the shared strings of all
 * sheets. It then writes the globals substream, whose BOUNDSHEET records hold zero sheet offsets,
 * and patches each offset just before it writes that sheet's substream. All records go through one
 * RecordWriter buffer, so only one record may be open at a time. writeSheet consumes the
 * shared-string indexes through a counter that runs across every sheet, so it must visit text
 * cells in the same order as collectStrings.
 */
#include "exchange/xls/XlsWriter.h"

#include "exchange/xls/ByteIo.h"
#include "exchange/xls/CompoundFile.h"
#include "exchange/xls/Records.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <vector>

namespace rpr::xls {

using detail::ByteWriter;
namespace rec = detail::rec;

namespace {

// kMaxRows and kMaxColumns bound the sheet size in checkWorkbook, and with it the last row and
// column of a name. kMaxRecord is the largest record body, at which writeSst starts a CONTINUE
// record.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxText = 32767;
constexpr int kMaxRecord = 8224;
// These are indexes of the cell XFs that writeGlobals writes after its 15 style XFs (indexes
// 0–14), so they must match that order.
constexpr int kCellXf = 15;
constexpr int kDateXf = 16;
constexpr int kDateTimeXf = 17;
constexpr int kTimeXf = 18;
constexpr double kLastDay = 2958466;  // 10000-01-01

// Wraps a name in Polish quotation marks for error messages.
QString quoted(const QString& s) { return QStringLiteral("„%1”").arg(s); }

// True when every UTF-16 unit is below 0x100, so the text can be stored one byte per character. An
// empty string gives true.
bool fitsOneByte(const QString& s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// The UTF-16 unit at k, a surrogate without its other half (a broken character pasted into a
// name) made U+FFFD: readers refuse a workbook holding one.
char16_t unitAt(const QString& s, qsizetype k) {
    const QChar c = s[k];
    if (c.isHighSurrogate() && !(k + 1 < s.size() && s[k + 1].isLowSurrogate())) return QChar::ReplacementCharacter;
    if (c.isLowSurrogate() && !(k > 0 && s[k - 1].isHighSurrogate())) return QChar::ReplacementCharacter;
    return c.unicode();
}

// Shared strings take one byte per character when every character fits and the text is short
// enough to span at most two records: FreeXL misreads longer one-byte texts.
bool sharedOneByte(const QString& s) { return s.size() <= 8000 && fitsOneByte(s); }

// Builds records: the length is filled in when the record ends.
class RecordWriter {
public:
    // The whole stream being built. Offsets taken from it are positions within the Workbook
    // stream.
    ByteWriter w;

    // Writes the type and a zero length, and remembers where the length is. A second begin before
    // end would lose the first record's length position.
    void begin(unsigned type) {
        w.u16(type);
        start_ = w.size();
        w.u16(0);
    }
    // The length counts the bytes after the 2-byte length field. For example, record(type, {a, b})
    // ends with length 4.
    void end() { w.put16(start_, unsigned(w.size() - start_ - 2)); }
    int length() const { return int(w.size() - start_ - 2); }
    // The position of the record's type word, from which EXTSST offsets are measured.
    qsizetype recordStart() const { return start_ - 2; }
    void record(unsigned type, std::initializer_list<unsigned> words) {
        begin(type);
        for (unsigned v : words) w.u16(v);
        end();
    }

    // Characters with the one option byte before them (compressed or UTF-16).
    void chars(const QString& s, bool oneByte) {
        // Option byte 0 means one byte per character, 1 means UTF-16. Callers pass oneByte only
        // when fitsOneByte holds, so keeping the low byte loses nothing.
        w.u8(oneByte ? 0x00 : 0x01);
        for (qsizetype k = 0; k < s.size(); ++k) {
            if (oneByte) w.u8(s[k].unicode());
            else w.u16(unitAt(s, k));
        }
    }
    // A string with its 16-bit character count.
    void string16(const QString& s) {
        // The count is in UTF-16 units, the same units that chars writes.
        w.u16(unsigned(s.size()));
        chars(s, fitsOneByte(s));
    }
    // A string with its 8-bit character count.
    void string8(const QString& s) {
        w.u8(unsigned(s.size()));
        chars(s, fitsOneByte(s));
    }

private:
    qsizetype start_ = 0;
};

// Only earlier sheets are compared, so of two clashing names the later sheet is the one reported.
void checkSheetName(const Workbook& book, int index) {
    const QString& name = book.sheets[index].name();
    if (name.isEmpty()) throw XlsError(QStringLiteral("Arkusz nr %1 nie ma nazwy.").arg(index + 1));
    if (name.size() > 31)
        throw XlsError(QStringLiteral("Nazwa arkusza %1 jest dłuższa niż 31 znaków.").arg(quoted(name)));
    for (QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            throw XlsError(QStringLiteral("Nazwa arkusza %1 zawiera niedozwolony znak %2 (niedozwolone są []:*?/\\).")
                               .arg(quoted(name), quoted(QString(c))));
    for (int k = 0; k < index; ++k)
        if (book.sheets[k].name().compare(name, Qt::CaseInsensitive) == 0)
            throw XlsError(QStringLiteral("Nazwa arkusza %1 powtarza się w skoroszycie.").arg(quoted(name)));
}

void checkCell(const Sheet& sheet, int row, int column, const Cell& cell) {
    // Builds the place text lazily, so it is only formatted when an error is thrown.
    auto where = [&] { return QStringLiteral("komórce %1 arkusza %2").arg(cellAddress(row, column), quoted(sheet.name())); };
    switch (cell.type()) {
    case CellType::Text:
        if (cell.text().size() > kMaxText)
            throw XlsError(QStringLiteral("Tekst w %1 jest dłuższy niż 32 767 znaków.").arg(where()));
        break;
    case CellType::Number:
        if (!std::isfinite(cell.number()))
            throw XlsError(QStringLiteral("Wartość w %1 nie jest liczbą skończoną.").arg(where()));
        break;
    case CellType::Date: {
        // The checks apply to the day value before writeSheet converts it with dayToExcelSerial.
        const double d = cell.number();
        if (!std::isfinite(d) || d < 0 || (d >= 1 && d < 2) || d >= kLastDay)
            throw XlsError(QStringLiteral("Data w %1 leży poza zakresem skoroszytu (1900–9999).").arg(where()));
        break;
    }
    // Booleans, errors and empty cells pass unchecked.
    default: break;
    }
}

void checkName(const Workbook& book, int index) {
    const DefinedName& n = book.names[index];
    if (n.name.isEmpty() || n.name.size() > 255)
        throw XlsError(QStringLiteral("Nazwa zakresu nr %1 jest pusta lub dłuższa niż 255 znaków.").arg(index + 1));
    // A negative scope is accepted as workbook-wide; writeGlobals writes it as 0. The sheet index
    // must be valid because it is written as the EXTERNSHEET index.
    if (n.target != DefinedName::Target::Range || n.sheet < 0 || n.sheet >= book.sheets.size() ||
        n.scope >= book.sheets.size() || n.firstRow < 0 || n.firstColumn < 0 || n.firstRow > n.lastRow ||
        n.firstColumn > n.lastColumn || n.lastRow >= kMaxRows || n.lastColumn >= kMaxColumns)
        throw XlsError(QStringLiteral("Nazwa %1 nie wskazuje zakresu komórek arkusza skoroszytu.").arg(quoted(n.name)));
    // Duplicates count only within the same scope, so a workbook-wide name and a sheet-local name
    // may share a name.
    for (int k = 0; k < index; ++k)
        if (book.names[k].scope == n.scope && book.names[k].name.compare(n.name, Qt::CaseInsensitive) == 0)
            throw XlsError(QStringLiteral("Nazwa %1 powtarza się w skoroszycie.").arg(quoted(n.name)));
}

// The shared strings: each text once, in the order first met, and every text cell's index.
struct SharedStrings {
    // For example, text cells "a", "b", "a" give unique [a, b], cellIndex [0, 1, 0] and total 3.
    // The total is always cellIndex.size().
    QList<QString> unique;
    std::vector<quint32> cellIndex;
    quint32 total = 0;
};

SharedStrings collectStrings(const Workbook& book) {
    SharedStrings sst;
    QHash<QString, quint32> index;
    for (const Sheet& sheet : book.sheets)
        for (int r = 0; r < sheet.rowCount(); ++r)
            for (const auto& [column, cell] : sheet.rowCells(r)) {
                // Empty texts are skipped here and also in writeSheet, which keeps the shared
                // nextString counter in step with cellIndex.
                if (cell.type() != CellType::Text || cell.text().isEmpty()) continue;
                auto it = index.constFind(cell.text());
                if (it == index.constEnd()) {
                    it = index.insert(cell.text(), quint32(sst.unique.size()));
                    sst.unique.append(cell.text());
                }
                sst.cellIndex.push_back(*it);
                ++sst.total;
            }
    return sst;
}

void writeBof(RecordWriter& out, unsigned kind) {
    out.begin(rec::BOF);
    out.w.u16(0x0600);
    // kind is the substream type: 0x0005 from writeGlobals and 0x0010 from writeSheet.
    out.w.u16(kind);
    out.w.u16(0x0DBB);
    out.w.u16(0x07CC);
    out.w.u32(0);
    out.w.u32(6);
    out.end();
}

void writeFont(RecordWriter& out) {
    out.begin(rec::FONT);
    out.w.u16(200);     // 10 points
    out.w.u16(0);       // plain
    out.w.u16(0x7FFF);  // window text colour
    out.w.u16(400);     // normal weight
    out.w.u16(0);
    out.w.u8(0);
    out.w.u8(0);
    out.w.u8(0xEE);     // Central European character set
    out.w.u8(0);
    out.string8(QStringLiteral("Arial"));
    out.end();
}

// style selects a style XF; otherwise a cell XF with parent style 0. The XF's font 0 is the first
// FONT record.
void writeXf(RecordWriter& out, bool style, unsigned format, unsigned usedAttributes) {
    out.begin(rec::XF);
    out.w.u16(0);                         // font
    out.w.u16(format);
    out.w.u16(style ? 0xFFF5 : 0x0001);   // locked; a style has no parent
    out.w.u8(0x20);                       // bottom aligned
    out.w.u8(0);
    out.w.u8(0);
    out.w.u8(usedAttributes);
    out.w.u32(0);
    out.w.u32(0);
    out.w.u16(0x20C0);                    // default pattern colours
    out.end();
}

// The shared-string table, split into CONTINUE records at 8,224 bytes; a text cut in two
// repeats its option byte at the start of the next record. Fills the EXTSST buckets.
void writeSst(RecordWriter& out, const SharedStrings& sst, int bucketSize, std::vector<std::pair<quint32, int>>& buckets) {
    out.begin(rec::SST);
    out.w.u32(sst.total);
    out.w.u32(quint32(sst.unique.size()));
    for (int i = 0; i < sst.unique.size(); ++i) {
        const QString& s = sst.unique[i];
        const bool oneByte = sharedOneByte(s);
        const int width = oneByte ? 1 : 2;
        // A string's count, option byte and first character are never split. For example, at
        // length 8220 with UTF-16, 8220+3+2 exceeds 8224, so the string starts in a new CONTINUE
        // record.
        if (out.length() + 3 + width > kMaxRecord) {
            out.end();
            out.begin(rec::CONTINUE);
        }
        // Every bucketSize-th string records its stream position and its offset from the current
        // record's type word, which includes the 4 header bytes.
        if (i % bucketSize == 0)
            buckets.emplace_back(quint32(out.w.size()), int(out.w.size() - out.recordStart()));
        out.w.u16(unsigned(s.size()));
        out.w.u8(oneByte ? 0x00 : 0x01);
        qsizetype pos = 0;
        while (pos < s.size()) {
            // room is the number of whole characters left in this record. At 0, a CONTINUE record
            // starts and repeats only the option byte, not the count.
            qsizetype room = (kMaxRecord - out.length()) / width;
            if (room == 0) {
                out.end();
                out.begin(rec::CONTINUE);
                out.w.u8(oneByte ? 0x00 : 0x01);
                continue;
            }
            qsizetype take = std::min(room, s.size() - pos);
            // Keep a surrogate pair in one record.
            if (take < s.size() - pos && take > 1 && s[pos + take - 1].isHighSurrogate()) --take;
            for (qsizetype k = pos; k < pos + take; ++k) {
                if (oneByte) out.w.u8(s[k].unicode());
                else out.w.u16(unitAt(s, k));
            }
            pos += take;
        }
    }
    out.end();
}

// sheetOffsets receives, per sheet, the position of its BOUNDSHEET offset field, for
// encodeWorkbook to patch.
void writeGlobals(RecordWriter& out, const Workbook& book, const SharedStrings& sst, QList<qsizetype>& sheetOffsets) {
    writeBof(out, 0x0005);
    out.record(rec::INTERFACEHDR, {0x04B0});
    out.record(rec::MMS, {0});
    out.record(rec::INTERFACEEND, {});
    out.record(rec::CODEPAGE, {0x04B0});
    out.record(rec::DSF, {0});
    out.record(rec::WINDOWPROTECT, {0});
    out.record(rec::PROTECT, {0});
    out.record(rec::PASSWORD, {0});
    out.record(rec::WINDOW1, {0x01E0, 0x005A, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258});
    out.record(rec::BACKUP, {0});
    out.record(rec::HIDEOBJ, {0});
    out.record(rec::DATEMODE, {0});
    out.record(rec::PRECISION, {1});
    out.record(rec::BOOKBOOL, {0});
    for (int k = 0; k < 5; ++k) writeFont(out);
    // The first style XF uses attribute byte 0 and the other fourteen 0xF4; these are followed by
    // the four cell XFs named by the k…Xf constants.
    for (int k = 0; k < 15; ++k) writeXf(out, true, 0, k == 0 ? 0x00 : 0xF4);
    writeXf(out, false, 0, 0x00);     // 15: General
    writeXf(out, false, 14, 0x04);    // 16: short date
    writeXf(out, false, 22, 0x04);    // 17: date and time
    writeXf(out, false, 20, 0x04);    // 18: time of day
    out.record(rec::STYLE, {0x8000, 0xFF00});
    out.record(rec::USESELFS, {1});
    for (const Sheet& sheet : book.sheets) {
        out.begin(rec::BOUNDSHEET);
        sheetOffsets.append(out.w.size());
        out.w.u32(0);  // the sheet's BOF, filled in later
        out.w.u16(0);  // visible worksheet
        out.string8(sheet.name());
        out.end();
    }
    if (!book.names.isEmpty()) {
        // Written only when names exist, because NAME formulas refer through EXTERNSHEET.
        out.record(rec::SUPBOOK, {unsigned(book.sheets.size()), 0x0401});
        // One reference per sheet: the names point through it.
        out.begin(rec::EXTERNSHEET);
        out.w.u16(unsigned(book.sheets.size()));
        for (int s = 0; s < book.sheets.size(); ++s) {
            // Each entry uses SUPBOOK index 0, the only one written, with first and last sheet
            // both s. The EXTERNSHEET index therefore equals the sheet index.
            out.w.u16(0);
            out.w.u16(unsigned(s));
            out.w.u16(unsigned(s));
        }
        out.end();
        for (const DefinedName& n : book.names) {
            out.begin(rec::NAME);
            out.w.u16(0);
            out.w.u8(0);
            // checkName limits names to 255 characters, so the 8-bit length holds them.
            out.w.u8(unsigned(n.name.size()));
            // Formula size: the ptgArea3d byte plus five 16-bit words gives 11.
            out.w.u16(11);
            out.w.u16(0);
            // Sheet-local names store sheet index + 1; 0 marks a workbook-wide name.
            out.w.u16(n.scope < 0 ? 0 : unsigned(n.scope) + 1);
            out.w.u32(0);
            out.chars(n.name, fitsOneByte(n.name));
            out.w.u8(rec::ptgArea3d);
            out.w.u16(unsigned(n.sheet));
            out.w.u16(unsigned(n.firstRow));
            out.w.u16(unsigned(n.lastRow));
            out.w.u16(unsigned(n.firstColumn));
            out.w.u16(unsigned(n.lastColumn));
            out.end();
        }
    }
    // At least 8 strings per bucket, otherwise about 128 buckets. For example, 2000 strings give
    // (2000+127)/128 = 16 per bucket, so 125 buckets.
    const int bucketSize = std::max(8, int((sst.unique.size() + 127) / 128));
    std::vector<std::pair<quint32, int>> buckets;
    writeSst(out, sst, bucketSize, buckets);
    out.begin(rec::EXTSST);
    out.w.u16(unsigned(bucketSize));
    for (const auto& [position, offset] : buckets) {
        out.w.u32(position);
        out.w.u16(unsigned(offset));
        out.w.u16(0);
    }
    out.end();
    out.record(rec::EOF_, {});
}

// nextString runs across all sheets; encodeWorkbook passes the same counter to each call.
void writeSheet(RecordWriter& out, const Sheet& sheet, bool first, const SharedStrings& sst, size_t& nextString) {
    writeBof(out, 0x0010);
    const QList<double>& widths = sheet.columnWidths();
    // Widths past the 256th column are ignored, and a width of 0 or less leaves its column at the
    // default.
    for (int c = 0; c < std::min<int>(widths.size(), kMaxColumns); ++c) {
        if (widths[c] <= 0) continue;
        out.begin(rec::COLINFO);
        out.w.u16(unsigned(c));
        out.w.u16(unsigned(c));
        // The width is stored in 1/256 character units and capped to 16 bits. For example, 12.5
        // gives 3200.
        out.w.u16(unsigned(std::min(65535.0, std::round(widths[c] * 256))));
        out.w.u16(kCellXf);
        out.w.u16(0);
        out.w.u16(0);
        out.end();
    }
    out.begin(rec::DIMENSIONS);
    out.w.u32(0);
    // The last row and column are stored one past the end, so an empty sheet gives 0 and 0.
    out.w.u32(quint32(sheet.rowCount()));
    out.w.u16(0);
    out.w.u16(unsigned(sheet.columnCount()));
    out.w.u16(0);
    out.end();
    for (int r = 0; r < sheet.rowCount(); ++r) {
        for (const auto& [column, cell] : sheet.rowCells(r)) {
            switch (cell.type()) {
            case CellType::Text:
                // No record is written for an empty text, so the cell stays blank.
                if (cell.text().isEmpty()) break;
                out.begin(rec::LABELSST);
                out.w.u16(unsigned(r));
                out.w.u16(unsigned(column));
                out.w.u16(kCellXf);
                // The index comes from collectStrings, which walked the cells in this same order.
                out.w.u32(sst.cellIndex[nextString++]);
                out.end();
                break;
            case CellType::Number:
            case CellType::Date: {
                const bool date = cell.type() == CellType::Date;
                const double value = date ? dayToExcelSerial(cell.number()) : cell.number();
                out.begin(rec::NUMBER);
                out.w.u16(unsigned(r));
                out.w.u16(unsigned(column));
                // The format is chosen from the converted serial. For example, 0.25 gets kTimeXf,
                // 45000 gets kDateXf and 45000.5 gets kDateTimeXf.
                out.w.u16(!date                        ? kCellXf
                          : value < 1                    ? kTimeXf
                          : value == std::floor(value) ? kDateXf
                                                         : kDateTimeXf);
                out.w.f64(value);
                out.end();
                break;
            }
            case CellType::Boolean:
            case CellType::Error:
                out.begin(rec::BOOLERR);
                out.w.u16(unsigned(r));
                out.w.u16(unsigned(column));
                out.w.u16(kCellXf);
                // The value byte is cell.number(): the boolean or the error code. The next byte
                // tells which of the two it is.
                out.w.u8(unsigned(cell.number()));
                out.w.u8(cell.type() == CellType::Error ? 1 : 0);
                out.end();
                break;
            case CellType::Empty: break;
            }
        }
    }
    out.begin(rec::WINDOW2);
    // Only the first sheet gets the extra 0x0600 flags.
    out.w.u16(first ? 0x06B6 : 0x00B6);
    out.w.u16(0);
    out.w.u16(0);
    out.w.u32(0x40);
    out.w.u16(0);
    out.w.u16(0);
    out.w.u32(0);
    out.end();
    out.record(rec::EOF_, {});
}

}  // namespace

void checkWorkbook(const Workbook& book) {
    if (book.sheets.isEmpty()) throw XlsError(QStringLiteral("Skoroszyt musi mieć co najmniej jeden arkusz."));
    for (int i = 0; i < book.sheets.size(); ++i) {
        checkSheetName(book, i);
        const Sheet& sheet = book.sheets[i];
        if (sheet.rowCount() > kMaxRows)
            throw XlsError(QStringLiteral("Arkusz %1 ma więcej niż 65 536 wierszy.").arg(quoted(sheet.name())));
        if (sheet.columnCount() > kMaxColumns)
            throw XlsError(QStringLiteral("Arkusz %1 ma więcej niż 256 kolumn.").arg(quoted(sheet.name())));
        for (int r = 0; r < sheet.rowCount(); ++r)
            for (const auto& [column, cell] : sheet.rowCells(r)) checkCell(sheet, r, column, cell);
    }
    // Names are checked after all sheets, once the sheet count and sheet names have passed.
    for (int i = 0; i < book.names.size(); ++i) checkName(book, i);
}

QByteArray encodeWorkbook(const Workbook& book) {
    checkWorkbook(book);
    const SharedStrings sst = collectStrings(book);
    RecordWriter out;
    QList<qsizetype> sheetOffsets;
    writeGlobals(out, book, sst, sheetOffsets);
    size_t nextString = 0;
    for (int i = 0; i < book.sheets.size(); ++i) {
        // The globals substream starts at stream offset 0, so the current size is this sheet's BOF
        // position, as BOUNDSHEET needs.
        out.w.put32(sheetOffsets[i], quint32(out.w.size()));
        writeSheet(out, book.sheets[i], i == 0, sst, nextString);
    }
    // The reader looks for a stream named "Workbook".
    return writeCompoundFile({{QStringLiteral("Workbook"), out.w.bytes}});
}

void writeWorkbook(const Workbook& book, const QString& path) {
    // Encoding and checking run before the file is opened, so a refused workbook never touches
    // path.
    const QByteArray bytes = encodeWorkbook(book);
    QSaveFile file(path);
    auto failed = [&] {
        return XlsError(QStringLiteral("Nie można zapisać skoroszytu %1: %2")
                            .arg(quoted(QFileInfo(path).absoluteFilePath()), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly)) throw failed();
    if (file.write(bytes) != bytes.size()) {
        // Cancelling stops the later commit, so the partial temporary file is discarded.
        file.cancelWriting();
        throw failed();
    }
    if (!file.commit()) throw failed();
}

}  // namespace rpr::xls
