/*
 * Reads an Excel 97–2003 workbook from bytes or a file into the Workbook model and cuts a named
 * rectangle out of it as a Table. readWorkbookBytes rejects zip-based files, opens the compound
 * file and passes its Workbook stream to BiffReader, which walks the globals substream first (date
 * system, formats, XF table, sheet list, shared strings, external references, names) and then each
 * worksheet substream at its recorded offset. RecordStream groups CONTINUE records with the record
 * they extend, and Segments reads strings across those parts. Names are resolved once all sheets
 * are known. Every refusal or damage is thrown as XlsError.
 */
#include "exchange/xls/XlsReader.h"

#include "exchange/xls/ByteIo.h"
#include "exchange/xls/CompoundFile.h"
#include "exchange/xls/Records.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <vector>

namespace rpr::xls {

using detail::damaged;
using detail::get16;
using detail::get32;
using detail::getF64;
namespace rec = detail::rec;

namespace detail {
QString damaged(const QString& what) { return QStringLiteral("Plik skoroszytu jest uszkodzony: %1.").arg(what); }
}  // namespace detail

namespace {

// Files over 512 MiB are refused before they are read into memory.
constexpr qint64 kMaxFile = 512LL * 1024 * 1024;
// A cell at column 256 or beyond makes the whole file count as damaged.
constexpr int kMaxColumns = 256;

QString quoted(const QString& s) { return QStringLiteral("„%1”").arg(s); }

[[noreturn]] void fail(const QString& what) { throw XlsError(damaged(what)); }

// A record with the CONTINUE records that follow it.
struct Record {
    // Type from the first header word; parts[0] is the record's own body, further parts are the
    // bodies of the CONTINUE records after it.
    unsigned type = 0;
    qsizetype offset = 0;
    // Views into the stream given to RecordStream, so that byte array must outlive the record.
    QList<QByteArrayView> parts;

    // First part only; fixed-layout fields are read from it after need() has checked its length.
    QByteArrayView data() const { return parts.first(); }
    // Concatenates all parts, for records whose fields may run on into a CONTINUE without option
    // bytes.
    QByteArray joined() const {
        QByteArray all;
        for (QByteArrayView p : parts) all.append(p);
        return all;
    }
};

class RecordStream {
public:
    RecordStream(const QByteArray& stream, qsizetype from, qsizetype limit)
        : s_(stream), pos_(from), limit_(std::min(limit, stream.size())) {}

    // False at the end of the stream.
    bool next(Record& r) {
        // Each record starts with a 4-byte header, the 16-bit type and then the 16-bit body
        // length; fewer than 4 bytes left is the end, not damage.
        if (pos_ + 4 > limit_) return false;
        r.offset = pos_;
        r.type = get16(s_.constData() + pos_);
        r.parts.clear();
        r.parts.append(take());
        while (pos_ + 4 <= limit_ && get16(s_.constData() + pos_) == rec::CONTINUE) r.parts.append(take());
        return true;
    }
    qsizetype position() const { return pos_; }

private:
    QByteArrayView take() {
        const qsizetype len = get16(s_.constData() + pos_ + 2);
        // A length that runs past the limit is damage, not a short read.
        if (pos_ + 4 + len > limit_) fail(QStringLiteral("rekord wychodzi poza strumień skoroszytu"));
        QByteArrayView v(s_.constData() + pos_ + 4, len);
        pos_ += 4 + len;
        return v;
    }

    const QByteArray& s_;
    qsizetype pos_;
    qsizetype limit_;
};

// Reads across a record and its CONTINUE records; characters that cross into the next record
// take that record's leading option byte.
class Segments {
public:
    // Keeps a reference to the parts list, which must outlive this object; the initial skip steps
    // over a fixed header, which may itself cross parts.
    explicit Segments(const QList<QByteArrayView>& parts, qsizetype skip = 0) : parts_(parts) { this->skip(skip); }

    unsigned u8() {
        settle();
        return quint8(parts_[part_][at_++]);
    }
    unsigned u16() {
        // Little-endian: the low byte comes first, even when the two bytes lie in different parts.
        const unsigned lo = u8();
        return lo | (u8() << 8);
    }
    quint32 u32() {
        const quint32 lo = u16();
        return lo | (quint32(u16()) << 16);
    }
    void skip(qint64 n) {
        while (n > 0) {
            settle();
            // Skipping may cross part boundaries; running out of data fails in settle.
            const qint64 step = std::min<qint64>(n, parts_[part_].size() - at_);
            at_ += step;
            n -= step;
        }
    }
    bool atEnd() {
        // Empty parts are passed over, so the end of one part moves on to the start of the next.
        while (part_ < parts_.size() && at_ == parts_[part_].size()) {
            ++part_;
            at_ = 0;
        }
        return part_ >= parts_.size();
    }
    QString chars(int count, bool wide) {
        QString out;
        // The reservation is capped, so a large declared count does not allocate before the data
        // is checked.
        out.reserve(std::min(count, 8224));
        while (count > 0) {
            if (at_ == parts_[part_].size()) {
                // The characters go on in the next record, after its option byte.
                if (part_ + 1 >= parts_.size()) fail(QStringLiteral("tekst wychodzi poza rekord"));
                ++part_;
                at_ = 0;
                if (parts_[part_].isEmpty()) fail(QStringLiteral("pusty rekord CONTINUE w tekście"));
                // Bit 0 of that option byte sets the width for the remaining characters, which may
                // differ from the width at the start.
                wide = quint8(parts_[part_][at_++]) & 0x01;
                continue;
            }
            const int width = wide ? 2 : 1;
            // Takes as many whole characters as this part holds. Example: 5 narrow characters with
            // 3 bytes left read 3 here; an option byte 0x01 in the next part then makes the last 2
            // two bytes each.
            const qsizetype here = std::min<qsizetype>(count, (parts_[part_].size() - at_) / width);
            // Happens when a part ends after the first byte of a two-byte character.
            if (here == 0) fail(QStringLiteral("znak tekstu rozdzielony między rekordy"));
            const char* p = parts_[part_].data() + at_;
            for (qsizetype k = 0; k < here; ++k) out.append(QChar(wide ? get16(p + 2 * k) : quint8(p[k])));
            at_ += here * width;
            count -= int(here);
        }
        return out;
    }
    // XLUnicodeString (16-bit count) or ShortXLUnicodeString (8-bit count) with its rich-text
    // runs and phonetic block skipped.
    QString string(bool count16) {
        // Flag bit 0 picks two-byte characters, bit 3 adds a 16-bit run count and bit 2 a 32-bit
        // phonetic size; the runs (4 bytes each) and the phonetic block lie after the characters
        // and are stepped over.
        const int count = int(count16 ? u16() : u8());
        const unsigned flags = u8();
        const unsigned runs = (flags & 0x08) ? u16() : 0;
        const quint32 phonetic = (flags & 0x04) ? u32() : 0;
        QString text = chars(count, flags & 0x01);
        skip(qint64(runs) * 4);
        skip(phonetic);
        return text;
    }

private:
    void settle() {
        if (atEnd()) fail(QStringLiteral("rekord jest za krótki"));
    }

    const QList<QByteArrayView>& parts_;
    int part_ = 0;
    qsizetype at_ = 0;
};

void need(const Record& r, qsizetype size) {
    // Only the first part counts; bytes in CONTINUE parts do not satisfy the size.
    if (r.data().size() < size)
        fail(QStringLiteral("rekord 0x%1 jest za krótki").arg(r.type, 4, 16, QLatin1Char('0')));
}

// Any y, m, d, h or s outside quotes, escapes and brackets makes a format a date or time.
// Examples: General is false; 0.00;[Red]-0.00 stops at the semicolon and is false; [h]:mm is true
// at the bracket; 0 "days" is false because those letters are quoted.
bool isDateFormatText(const QString& format) {
    bool inQuotes = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (inQuotes) {
            if (c == u'"') inQuotes = false;
            continue;
        }
        switch (c.unicode()) {
        case u'"': inQuotes = true; break;
        case u'\\':
        case u'_':
        case u'*': ++i; break;  // the next character is literal or a fill
        case u'[': {
            // Colours and locales are skipped; [h], [mm], [ss] are elapsed times.
            const qsizetype close = format.indexOf(u']', i);
            // An unclosed bracket ends the scan with false.
            if (close < 0) return false;
            const QString inside = format.mid(i + 1, close - i - 1).toLower();
            if (!inside.isEmpty() && std::all_of(inside.begin(), inside.end(), [](QChar x) {
                    return x == u'h' || x == u'm' || x == u's';
                }))
                return true;
            i = close;
            break;
        }
        case u';': return false;  // the first section decides
        default:
            switch (c.toLower().unicode()) {
            case u'y':
            case u'm':
            case u'd':
            case u'h':
            case u's': return true;
            default: break;
            }
        }
    }
    return false;
}

// Built-in format numbers in these ranges count as dates without any FORMAT record; other numbers
// are judged by their custom text, and an unknown number is not a date.
bool isDateFormat(int format, const QHash<int, QString>& custom) {
    if ((format >= 14 && format <= 22) || (format >= 45 && format <= 47) || (format >= 27 && format <= 36) ||
        (format >= 50 && format <= 58))
        return true;
    auto it = custom.constFind(format);
    return it != custom.constEnd() && isDateFormatText(*it);
}

// Bit 1 set means a signed 30-bit integer in the upper bits; otherwise the upper 30 bits are the
// top of a double whose low 34 bits are zero; bit 0 then divides by 100. Example: 403 (0x193) has
// both bits set, 403 >> 2 = 100, and 100 / 100 gives 1.
double rkValue(quint32 rk) {
    double v;
    if (rk & 0x02) {
        // Shifting the signed value keeps the sign.
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100 : v;
}

struct SupBook {
    // Set where the word at offset 2 is 0x0401; only names through such an entry can become Range
    // targets.
    bool internal = false;
};

// One EXTERNSHEET entry: SUPBOOK index and first sheet index; the entry's last sheet index is not
// kept.
struct Ref {
    int supBook = 0;
    int firstSheet = 0;
};

struct BoundSheet {
    // Absolute position of the sheet's BOF record within the Workbook stream.
    qsizetype offset = 0;
    // Sheet type byte; only type 0 is read for cells.
    int kind = 0;
    QString name;
};

QString builtinName(unsigned code) {
    static const char* const names[] = {"Consolidate_Area", "Auto_Open", "Auto_Close", "Extract", "Database",
                                        "Criteria", "Print_Area", "Print_Titles", "Recorder", "Data_Form",
                                        "Auto_Activate", "Auto_Deactivate", "Sheet_Title", "_FilterDatabase"};
    // Codes past the table, and 0xFF used for a built-in name of no characters, get a generated
    // name such as _Builtin255.
    return code < std::size(names) ? QString::fromLatin1(names[code]) : QStringLiteral("_Builtin%1").arg(code);
}

class BiffReader {
public:
    explicit BiffReader(const QByteArray& stream) : s_(stream) {}

    Workbook read() {
        const qsizetype globalsEnd = readGlobals();
        // Sheets are added in BOUNDSHEET order, so their indexes match those used by EXTERNSHEET
        // entries and name scopes.
        for (const BoundSheet& b : sheets_) book_.sheets.append(Sheet(b.name));
        // Sheets are read in the order they lie in the stream and may not overlap.
        QList<int> order;
        for (int i = 0; i < sheets_.size(); ++i) order.append(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return sheets_[a].offset < sheets_[b].offset; });
        // Each worksheet must begin at or after the end of the previous one, or of the globals;
        // skipped sheet kinds do not move this bound.
        qsizetype covered = globalsEnd;
        for (int k = 0; k < order.size(); ++k) {
            const BoundSheet& b = sheets_[order[k]];
            if (b.kind != 0) continue;  // charts, macro sheets: no cells of ours
            if (b.offset < covered) fail(QStringLiteral("arkusze nachodzą na siebie w strumieniu"));
            covered = readSheet(book_.sheets[order[k]], b.offset);
        }
        // Runs after the sheets exist, since resolving needs the sheet count.
        resolveNames();
        // book_ is moved out, so a BiffReader yields one workbook.
        return std::move(book_);
    }

private:
    qsizetype readGlobals() {
        RecordStream rs(s_, 0, s_.size());
        Record r;
        // The first record must be BOF; its first word is checked against 0x0600, and any other
        // value is refused as an older format.
        if (!rs.next(r) || r.type != rec::BOF) fail(QStringLiteral("brak początku skoroszytu (BOF)"));
        need(r, 4);
        if (get16(r.data().data()) != 0x0600)
            throw XlsError(QStringLiteral("Skoroszyt zapisano w formacie starszym niż Excel 97; zapisz go jako "
                                          "„Skoroszyt programu Excel 97–2003 (*.xls)”."));
        while (rs.next(r)) {
            const char* d = r.data().data();
            switch (r.type) {
            // Returns the position just past the globals EOF, the lowest offset a worksheet may
            // start at.
            case rec::EOF_: return rs.position();
            case rec::FILEPASS:
                throw XlsError(QStringLiteral("Skoroszyt jest zaszyfrowany hasłem; zapisz go w Excelu bez hasła "
                                              "i spróbuj ponownie."));
            case rec::DATEMODE:
                need(r, 2);
                // Only the value 1 selects the 1904 system, which numberCell applies to every
                // date.
                date1904_ = get16(d) == 1;
                break;
            case rec::FORMAT: {
                need(r, 2);
                Segments seg(r.parts, 2);
                // Format number from the first word, its text as a string with a 16-bit count
                // after it; a repeated number replaces the earlier text.
                formats_.insert(get16(d), seg.string(true));
                break;
            }
            case rec::XF:
                need(r, 4);
                // XF records are indexed by order of appearance, so the n-th one is XF index n;
                // only its format number is kept.
                xfFormats_.append(get16(d + 2));
                break;
            case rec::BOUNDSHEET: {
                need(r, 6);
                BoundSheet b;
                b.offset = get32(d);
                // Kind byte at offset 5; the name is a string with an 8-bit count at offset 6.
                b.kind = quint8(d[5]);
                Segments seg(r.parts, 6);
                b.name = seg.string(false);
                sheets_.append(b);
                break;
            }
            case rec::SUPBOOK:
                need(r, 4);
                supBooks_.append(SupBook{get16(d + 2) == 0x0401});
                break;
            case rec::EXTERNSHEET: {
                // Joined, since the entries may run into CONTINUE records; 6-byte entries follow a
                // 16-bit count, and a count that needs more bytes than are there is damage.
                const QByteArray all = r.joined();
                if (all.size() < 2) fail(QStringLiteral("rekord EXTERNSHEET jest za krótki"));
                const int count = get16(all.constData());
                if (2 + qsizetype(count) * 6 > all.size()) fail(QStringLiteral("rekord EXTERNSHEET jest za krótki"));
                for (int k = 0; k < count; ++k) {
                    const char* x = all.constData() + 2 + 6 * k;
                    refs_.append(Ref{get16(x), get16(x + 2)});
                }
                break;
            }
            case rec::NAME: readName(r); break;
            case rec::SST: readSst(r); break;
            default: break;
            }
        }
        // Reached when the stream ends before the globals EOF.
        fail(QStringLiteral("brak końca części ogólnej skoroszytu (EOF)"));
    }

    void readSst(const Record& r) {
        need(r, 8);
        // The unique-string count is at offset 4; strings begin at offset 8 and may cross into
        // CONTINUE records.
        const quint32 unique = get32(r.data().data() + 4);
        Segments seg(r.parts, 8);
        // The count is not trusted: the strings end where the data does.
        while (quint32(sst_.size()) < unique && !seg.atEnd()) sst_.append(seg.string(true));
    }

    struct PendingName {
        DefinedName name;
        int token = 0;  // 0: not a reference; else the token read
        int ref = 0;
    };

    // Reads the flags word at 0, the name length byte at 3, the formula size at 4, the sheet
    // number at 8 and the option byte at 14, whose bit 0 makes the name two bytes a character; the
    // name starts at 15 and the formula follows it, and both must fit in the joined record.
    void readName(const Record& r) {
        const QByteArray d = r.joined();
        if (d.size() < 15) fail(QStringLiteral("rekord NAME jest za krótki"));
        const unsigned flags = get16(d.constData());
        const int count = quint8(d[3]);
        const int formulaSize = get16(d.constData() + 4);
        const int itab = get16(d.constData() + 8);
        const bool wide = quint8(d[14]) & 0x01;
        qsizetype at = 15 + qsizetype(count) * (wide ? 2 : 1);
        if (at + formulaSize > d.size()) fail(QStringLiteral("rekord NAME jest za krótki"));
        PendingName p;
        if (flags & 0x20) {
            // Flag 0x20 marks a built-in name whose single character is a code for builtinName.
            p.name.name = builtinName(count > 0 ? (wide ? get16(d.constData() + 15) : quint8(d[15])) : 0xFF);
        } else {
            for (int k = 0; k < count; ++k)
                p.name.name.append(QChar(wide ? get16(d.constData() + 15 + 2 * k) : quint8(d[15 + k])));
        }
        // The sheet number counts from 1 and 0 means workbook-wide, so 3 becomes scope 2.
        p.name.scope = itab > 0 ? itab - 1 : -1;
        p.name.target = DefinedName::Target::Other;
        const char* f = d.constData() + at;
        if (formulaSize >= 1) {
            const unsigned ptg = quint8(f[0]);
            // Folds the value and array classes onto the reference class: 0x5B gives (0x1B | 0x20)
            // = 0x3B, ptgArea3d, and 0x7A gives 0x3A, ptgRef3d.
            const unsigned base = (ptg & 0x60) ? ((ptg & 0x1F) | 0x20) : ptg;
            // Only a formula of exactly one 3-D token counts: an area is 1 + 10 bytes (reference
            // index, two rows, two columns), a single cell 1 + 6; column words keep their low 14
            // bits.
            if ((base == rec::ptgArea3d || base == rec::ptgAreaErr3d) && formulaSize == 11) {
                p.token = int(base);
                p.ref = get16(f + 1);
                p.name.firstRow = get16(f + 3);
                p.name.lastRow = get16(f + 5);
                p.name.firstColumn = get16(f + 7) & 0x3FFF;
                p.name.lastColumn = get16(f + 9) & 0x3FFF;
            } else if ((base == rec::ptgRef3d || base == rec::ptgRefErr3d) && formulaSize == 7) {
                p.token = int(base);
                p.ref = get16(f + 1);
                p.name.firstRow = p.name.lastRow = get16(f + 3);
                p.name.firstColumn = p.name.lastColumn = get16(f + 5) & 0x3FFF;
            } else if (ptg == 0x1C && formulaSize == 2 && quint8(f[1]) == 0x17) {
                p.name.target = DefinedName::Target::Deleted;  // =#REF!
            }
        }
        names_.append(p);
    }

    void resolveNames() {
        for (PendingName& p : names_) {
            DefinedName& n = p.name;
            // A scope past the last sheet becomes workbook-wide.
            if (n.scope >= book_.sheets.size()) n.scope = -1;
            if (p.token == 0) {
                book_.names.append(n);
                continue;
            }
            const bool broken = p.token == rec::ptgAreaErr3d || p.token == rec::ptgRefErr3d;
            // Checked in this order: an unknown reference or SUPBOOK is Deleted, a SUPBOOK not
            // marked internal is OtherWorkbook, an error token or missing sheet is Deleted, and
            // only the rest becomes a Range on the reference's first sheet.
            if (p.ref >= refs_.size() || refs_[p.ref].supBook >= supBooks_.size()) {
                n.target = DefinedName::Target::Deleted;
            } else if (!supBooks_[refs_[p.ref].supBook].internal) {
                n.target = DefinedName::Target::OtherWorkbook;
            } else if (broken || refs_[p.ref].firstSheet >= book_.sheets.size()) {
                n.target = DefinedName::Target::Deleted;
            } else {
                n.target = DefinedName::Target::Range;
                n.sheet = refs_[p.ref].firstSheet;
                // Reversed bounds are put in order, so the last row and column are never below the
                // first.
                if (n.firstRow > n.lastRow) std::swap(n.firstRow, n.lastRow);
                if (n.firstColumn > n.lastColumn) std::swap(n.firstColumn, n.lastColumn);
            }
            book_.names.append(n);
        }
    }

    Cell numberCell(unsigned xf, double value) const {
        // A value becomes a date only with a known XF index, a value not below 0 and a date
        // format; a negative value under a date format stays a number.
        if (xf < unsigned(xfFormats_.size()) && value >= 0 && isDateFormat(xfFormats_[xf], formats_))
            return Cell::fromDate(excelSerialToDay(value, date1904_));
        return Cell::fromNumber(value);
    }

    // Reads one worksheet's cells; returns where its substream ends.
    qsizetype readSheet(Sheet& sheet, qsizetype offset) {
        // Starts at the sheet's BOF and may run to the stream's end; the returned position bounds
        // where the next sheet may begin.
        RecordStream rs(s_, offset, s_.size());
        Record r;
        if (!rs.next(r) || r.type != rec::BOF)
            fail(QStringLiteral("arkusz %1 nie zaczyna się od rekordu BOF").arg(quoted(sheet.name())));
        // Counts nested BOF/EOF pairs, so records of embedded substreams are skipped and only the
        // sheet's own EOF ends it.
        int depth = 1;
        int pendingRow = -1, pendingColumn = -1;  // a formula whose text comes in a STRING record
        // Cells are gathered and sorted once: a file may list them in any order.
        struct Placed {
            int row, column;
            Cell cell;
        };
        std::vector<Placed> cells;
        auto put = [&cells](int row, int column, Cell cell) { cells.push_back({row, column, std::move(cell)}); };
        auto finish = [&] {
            const auto before = [](const Placed& a, const Placed& b) {
                return a.row != b.row ? a.row < b.row : a.column < b.column;
            };
            // The stable sort keeps file order among cells at one position, so the last in the
            // file wins in setCell; sorted input also lets setCell append without searching.
            if (!std::is_sorted(cells.begin(), cells.end(), before)) std::stable_sort(cells.begin(), cells.end(), before);
            for (const Placed& p : cells) sheet.setCell(p.row, p.column, p.cell);
            return rs.position();
        };
        while (rs.next(r)) {
            if (r.type == rec::BOF) {
                ++depth;
                continue;
            }
            if (r.type == rec::EOF_) {
                if (--depth == 0) return finish();
                continue;
            }
            if (depth != 1) continue;
            const char* d = r.data().data();
            // Rejects columns from kMaxColumns on; rows are 16-bit fields and not limited further.
            auto place = [&](int column) {
                if (column >= kMaxColumns)
                    fail(QStringLiteral("kolumna poza zakresem w arkuszu %1").arg(quoted(sheet.name())));
                return column;
            };
            switch (r.type) {
            case rec::LABELSST: {
                need(r, 10);
                const quint32 index = get32(d + 6);
                // An index past the strings actually read is damage, also when the SST ended
                // early.
                if (index >= quint32(sst_.size()))
                    fail(QStringLiteral("komórka wskazuje nieistniejący tekst w arkuszu %1").arg(quoted(sheet.name())));
                put(get16(d), place(get16(d + 2)), Cell::fromText(sst_[int(index)]));
                break;
            }
            case rec::LABEL:
            case rec::RSTRING: {
                need(r, 6);
                Segments seg(r.parts, 6);
                put(get16(d), place(get16(d + 2)), Cell::fromText(seg.string(true)));
                break;
            }
            case rec::NUMBER:
                need(r, 14);
                put(get16(d), place(get16(d + 2)), numberCell(get16(d + 4), getF64(d + 6)));
                break;
            case rec::RK:
                need(r, 10);
                put(get16(d), place(get16(d + 2)), numberCell(get16(d + 4), rkValue(get32(d + 6))));
                break;
            case rec::MULRK: {
                const qsizetype size = r.data().size();
                // The body is row and first column (4 bytes), 6-byte entries of XF and RK, and an
                // unused 2-byte last column, so size − 6 must be a multiple of 6; 18 bytes hold 2
                // cells.
                if (size < 12 || (size - 6) % 6 != 0) fail(QStringLiteral("rekord MULRK ma złą długość"));
                const int row = get16(d);
                const int first = get16(d + 2);
                for (qsizetype k = 0; k < (size - 6) / 6; ++k) {
                    const char* e = d + 4 + 6 * k;
                    put(row, place(first + int(k)), numberCell(get16(e), rkValue(get32(e + 2))));
                }
                break;
            }
            case rec::BOOLERR:
                need(r, 8);
                put(get16(d), place(get16(d + 2)),
                              d[7] ? Cell::fromError(quint8(d[6])) : Cell::fromBoolean(d[6] != 0));
                break;
            case rec::FORMULA: {
                need(r, 20);
                const int row = get16(d), column = place(get16(d + 2));
                // Any FORMULA drops an earlier one still waiting for its STRING.
                pendingRow = -1;
                // 0xFFFF in the result's last word marks a non-numeric result whose kind is byte
                // 6: 0 text in the next STRING, 1 boolean, 2 error, 3 empty text, any other no
                // cell. Otherwise the 8 bytes are a number, handled like NUMBER.
                if (get16(d + 12) != 0xFFFF) {
                    put(row, column, numberCell(get16(d + 4), getF64(d + 6)));
                    break;
                }
                switch (quint8(d[6])) {
                case 0:
                    pendingRow = row;
                    pendingColumn = column;
                    break;
                case 1: put(row, column, Cell::fromBoolean(d[8] != 0)); break;
                case 2: put(row, column, Cell::fromError(quint8(d[8]))); break;
                case 3: put(row, column, Cell::fromText(QString())); break;
                default: break;
                }
                break;
            }
            case rec::STRING: {
                // A STRING with no formula waiting is ignored.
                if (pendingRow < 0) break;
                Segments seg(r.parts);
                put(pendingRow, pendingColumn, Cell::fromText(seg.string(true)));
                pendingRow = -1;
                break;
            }
            case rec::COLINFO: {
                need(r, 6);
                // Widths come in 1/256 of a character, so 2560 gives 10; the range stops at column
                // 255, and a first column above the last sets nothing.
                const int last = std::min<int>(get16(d + 2), kMaxColumns - 1);
                for (int c = get16(d); c <= last; ++c) sheet.setColumnWidth(c, get16(d + 4) / 256.0);
                break;
            }
            default: break;
            }
        }
        // Reached when the stream ends before the sheet's closing EOF.
        fail(QStringLiteral("brak końca arkusza %1 (EOF)").arg(quoted(sheet.name())));
    }

    const QByteArray& s_;
    Workbook book_;
    bool date1904_ = false;
    QHash<int, QString> formats_;
    QList<int> xfFormats_;
    QList<BoundSheet> sheets_;
    QList<SupBook> supBooks_;
    QList<Ref> refs_;
    QList<PendingName> names_;
    QList<QString> sst_;
};

}  // namespace

Workbook readWorkbookBytes(const QByteArray& file) {
    // Zip-based files start with this signature and get their own message before the compound-file
    // parse.
    if (file.startsWith("PK\x03\x04"))
        throw XlsError(QStringLiteral("Plik jest skoroszytem w nowym formacie (.xlsx); zapisz go w Excelu jako "
                                      "„Skoroszyt programu Excel 97–2003 (*.xls)”."));
    const CompoundFileReader container(file);
    const std::optional<QByteArray> stream = container.stream(QStringLiteral("Workbook"));
    if (!stream) {
        // Without a Workbook stream, a Book stream means the older format; anything else is not an
        // Excel file.
        if (container.stream(QStringLiteral("Book")))
            throw XlsError(QStringLiteral("Skoroszyt zapisano w formacie Excel 5.0/95; zapisz go jako "
                                          "„Skoroszyt programu Excel 97–2003 (*.xls)”."));
        throw XlsError(QStringLiteral("Plik nie zawiera skoroszytu programu Excel."));
    }
    // The stream copy lives until read() returns, as the records' views need.
    return BiffReader(*stream).read();
}

Workbook readWorkbook(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw XlsError(QStringLiteral("Nie można otworzyć skoroszytu %1: %2")
                           .arg(quoted(QFileInfo(path).absoluteFilePath()), file.errorString()));
    // Size is checked before readAll, so an oversized file is never loaded.
    if (file.size() > kMaxFile)
        throw XlsError(QStringLiteral("Plik %1 jest za duży na skoroszyt programu Excel 97–2003.")
                           .arg(quoted(QFileInfo(path).absoluteFilePath())));
    return readWorkbookBytes(file.readAll());
}

QList<Cell> Table::row(int row) const {
    QList<Cell> out;
    // One entry per column through value(), so every row has the table's width.
    for (int c = 0; c < columns.size(); ++c) out.append(value(row, c));
    return out;
}

Table readTable(const Workbook& book, const QString& name) {
    // Follows Workbook::name: a workbook-wide name wins over a sheet-local one.
    const DefinedName* n = book.name(name);
    if (!n) throw XlsError(QStringLiteral("W skoroszycie nie ma nazwy %1.").arg(quoted(name)));
    switch (n->target) {
    case DefinedName::Target::OtherWorkbook:
        throw XlsError(QStringLiteral("Nazwa %1 wskazuje na inny skoroszyt.").arg(quoted(name)));
    case DefinedName::Target::Deleted:
        throw XlsError(QStringLiteral("Nazwa %1 wskazuje na usunięty zakres komórek (#ADR!).").arg(quoted(name)));
    case DefinedName::Target::Other:
        throw XlsError(QStringLiteral("Nazwa %1 nie wskazuje zakresu komórek.").arg(quoted(name)));
    case DefinedName::Target::Range: break;
    }
    // Covers names added in code whose sheet index lies outside the workbook.
    if (n->sheet < 0 || n->sheet >= book.sheets.size())
        throw XlsError(QStringLiteral("Nazwa %1 wskazuje na usunięty zakres komórek (#ADR!).").arg(quoted(name)));
    const Sheet& sheet = book.sheets[n->sheet];
    Table t;
    // The rectangle ends where the sheet's values do.
    const int lastColumn = std::min(n->lastColumn, sheet.columnCount() - 1);
    // Example: a name over A1:IV100 on a sheet with 5 used columns and 20 used rows gives columns
    // 0–4 and rows up to 19; a name starting past the used area gives no columns.
    const int lastRow = std::min(n->lastRow, sheet.rowCount() - 1);
    for (int c = n->firstColumn; c <= lastColumn; ++c) {
        // The rectangle's first row gives the titles; numbers use 15 significant digits, so 2024
        // stays 2024.
        const Cell& head = sheet.cell(n->firstRow, c);
        QString title;
        switch (head.type()) {
        case CellType::Text: title = head.text(); break;
        case CellType::Number: title = QString::number(head.number(), 'g', 15); break;
        case CellType::Empty: break;
        default: title = head.toVariant().toString(); break;
        }
        // An empty title gets a position name counted from 1 in the rectangle: its third column
        // becomes F3.
        t.columns.append(title.isEmpty() ? QStringLiteral("F%1").arg(c - n->firstColumn + 1) : title);
    }
    for (int r = n->firstRow + 1; r <= lastRow; ++r) {
        for (const auto& [column, cell] : sheet.rowCells(r)) {
            if (column < n->firstColumn || column > lastColumn) continue;
            // Body positions shift to start at 0: sheet row firstRow + 1 becomes table row 0.
            t.body_.setCell(r - n->firstRow - 1, column - n->firstColumn, cell);
        }
    }
    // Taken from the body's extent, so empty rows after the last value are not counted, while
    // empty rows between values are.
    t.rows_ = t.body_.rowCount();
    return t;
}

Table readTable(const QString& path, const QString& name) { return readTable(readWorkbook(path), name); }

}  // namespace rpr::xls
