// Damaged and hostile workbooks: a clear error or a valid result, never a crash, a hang or
// unbounded memory.
#include "XlsKit.h"

#include "exchange/xls/CompoundFile.h"
#include "exchange/xls/XlsReader.h"
#include "exchange/xls/XlsWriter.h"

#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace rpr::test::xls {
namespace {


// Writes and reads little-endian values in place, at byte offsets from the start of the buffer.
void put16(QByteArray& b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }
quint16 get16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// A small workbook of ours: its stream lies in the mini stream.
QByteArray smallWorkbook() {
    Workbook book;
    book.addSheet(QStringLiteral("Dane")).appendRow({Cell::fromText(QStringLiteral("Kod")), Cell::fromNumber(1.5)});
    book.addName(QStringLiteral("Towary"), 0, 0, 0, 0, 1);
    return rpr::xls::encodeWorkbook(book);
}

// A larger one: regular sectors and a string table in CONTINUE records.
QByteArray mediumWorkbook() {
    Workbook book;
    auto& sheet = book.addSheet(text("Arkusz ą"));
    for (int r = 0; r < 800; ++r)
        sheet.appendRow({Cell::fromText(QStringLiteral("tekst %1 ż").arg(r)), Cell::fromNumber(r), Cell::fromBoolean(r % 2),
                         Cell::fromDate(45000 + r)});
    book.addSheet(QStringLiteral("Druga")).appendRow({Cell::fromText(QStringLiteral("x"))});
    book.addName(QStringLiteral("Towary"), 0, 0, 0, 799, 3);
    return rpr::xls::encodeWorkbook(book);
}

QByteArray workbookStream(const QByteArray& file) {
    // An empty array comes back when the container has no Workbook stream.
    return rpr::xls::CompoundFileReader(file).stream(QStringLiteral("Workbook")).value_or(QByteArray());
}

QByteArray rewrap(const QByteArray& stream) {
    // Builds a fresh container holding only the given stream, so damage inside the stream is
    // tested behind a sound container.
    return rpr::xls::writeCompoundFile({{QStringLiteral("Workbook"), stream}});
}

// Where the n-th record of a type starts in a stream; -1 when there is none.
qsizetype findRecord(const QByteArray& s, unsigned type, int n = 0) {
    // Records are walked by their four-byte header, a 16-bit type followed by a 16-bit data
    // length, and the next record starts 4 + length further on; n counts down over the records of
    // the wanted type.
    for (qsizetype at = 0; at + 4 <= s.size(); at += 4 + get16(s, at + 2))
        if (get16(s, at) == type && n-- == 0) return at;
    return -1;
}

// Reads the bytes as a workbook and its "Towary" table. The text of the XlsError, or empty when
// the workbook was read; any other failure fails the test.
QString outcome(const QByteArray& bytes) {
    try {
        const Workbook book = rpr::xls::readWorkbookBytes(bytes);
        // Table errors are swallowed so that only the workbook read decides the outcome, and
        // walking every row makes each row of the table be read.
        try {
            const rpr::xls::Table t = rpr::xls::readTable(book, QStringLiteral("Towary"));
            for (int r = 0; r < t.rowCount(); ++r) (void)t.row(r);
        } catch (const XlsError&) {
        }
        return {};
    } catch (const XlsError& e) {
        // An error with no text becomes a marker that the mutation test rejects.
        return e.text().isEmpty() ? QStringLiteral("(empty message)") : e.text();
    } catch (const std::exception& e) {
        // Any other exception fails the test and returns a marker that the mutation test asserts
        // against.
        ADD_FAILURE() << "unexpected failure: " << e.what();
        return QStringLiteral("(unexpected)");
    }
}

TEST(XlsHostile, DamagedContainerAndRecords) {
    const QByteArray small = smallWorkbook();
    const QByteArray stream = workbookStream(mediumWorkbook());
    // The crafted fixture's stream supplies the MULRK record for its case.
    const QByteArray crafted = workbookStream(fixtureBytes(QStringLiteral("crafted.xls")));
    // Our small file: sector 0 the FAT, 1 the directory, 2 the mini FAT, then the mini stream.
    const struct {
        const char* what;
        std::function<QByteArray()> damage;
        const char* message;
    } cases[] = {
        {"truncated header", [&] { return small.left(100); }, "nagłówek pliku jest niepełny"},
        {"unknown sector size", [&] { QByteArray b = small; put16(b, 30, 20); return b; }, "nieznany rozmiar sektora"},
        {"more FAT sectors than the file", [&] { QByteArray b = small; put32(b, 44, 1000); return b; },
         "liczba sektorów FAT przekracza rozmiar pliku"},
        {"directory chained to itself", [&] { QByteArray b = small; put32(b, 512 + 4 * 1, 1); return b; },
         "łańcuch sektorów zapętla się"},
        {"chain out of the file", [&] { QByteArray b = small; put32(b, 512 + 4 * 1, 0x7FFF); return b; },
         "łańcuch sektorów wychodzi poza plik"},
        {"directory out of the file", [&] { QByteArray b = small; put32(b, 48, 999); return b; },
         "łańcuch sektorów wychodzi poza plik"},
        {"directory tree cycle", [&] { QByteArray b = small; put32(b, 1024 + 128 + 72, 1); return b; },
         "katalog zapętla się"},
        {"directory sibling out of range", [&] { QByteArray b = small; put32(b, 1024 + 128 + 68, 40); return b; },
         "wpis katalogu leży poza katalogiem"},
        {"stream larger than the file", [&] { QByteArray b = small; put32(b, 1024 + 128 + 120, 0x7FFFFFFF); return b; },
         "strumień jest większy niż plik"},
        {"mini chain cycle", [&] { QByteArray b = small; put32(b, 1536, 0); return b; }, "łańcuch minisektorów zapętla się"},
        {"DIFAT cycle", [&] {
             // The file is padded with 300 empty sectors and claims 241 FAT sectors, with a
             // one-sector DIFAT chain starting at sector 250 whose last four bytes, the link to
             // the next DIFAT sector, point back to 250; sector n starts at byte (n + 1) * 512.
             QByteArray b = small + QByteArray(300 * 512, '\0');
             put32(b, 44, 241);
             put32(b, 68, 250);
             put32(b, 72, 1);
             put32(b, (250 + 1) * 512 + 508, 250);
             return b;
         }, "łańcuch sektorów DIFAT zapętla się"},
        {"record past the stream", [&] { QByteArray s = stream; put16(s, 2, 0xFFFF); return rewrap(s); },
         "rekord wychodzi poza strumień skoroszytu"},
        {"no end of the globals", [&] { return rewrap(stream.left(findRecord(stream, 0x0085))); },
         "brak końca części ogólnej skoroszytu (EOF)"},
        {"sheet offset past the stream", [&] {
             QByteArray s = stream;
             // Record data starts four bytes after the header; here the first sheet record's
             // offset is moved far past the stream's end, so no BOF is found there.
             put32(s, findRecord(s, 0x0085) + 4, 0x00FFFFFF);
             return rewrap(s);
         }, "arkusz „Arkusz ą” nie zaczyna się od rekordu BOF"},
        {"two sheets at one offset", [&] {
             QByteArray s = stream;
             // The second sheet record is given the first sheet record's offset.
             put32(s, findRecord(s, 0x0085, 1) + 4, qFromLittleEndian<quint32>(s.constData() + findRecord(s, 0x0085) + 4));
             return rewrap(s);
         }, "arkusze nachodzą na siebie w strumieniu"},
        {"shared string index out of range", [&] {
             QByteArray s = stream;
             // Data offset 6 of the first record of this type holds the string index, which is set
             // far beyond the table.
             put32(s, findRecord(s, 0x00FD) + 4 + 6, 0x00FFFFFF);
             return rewrap(s);
         }, "komórka wskazuje nieistniejący tekst w arkuszu „Arkusz ą”"},
        {"shared string longer than its records", [&] {
             QByteArray s = stream;
             // The first string's length, at data offset 8 of the string table, is set to 0xFFFF,
             // so the text runs over its record boundaries.
             put16(s, findRecord(s, 0x00FC) + 4 + 8, 0xFFFF);
             return rewrap(s);
         }, "znak tekstu rozdzielony między rekordy"},
        {"column past 256", [&] { QByteArray s = stream; put16(s, findRecord(s, 0x0203) + 4 + 2, 300); return rewrap(s); },
         "kolumna poza zakresem w arkuszu „Arkusz ą”"},
        {"short NUMBER", [&] { QByteArray s = stream; put16(s, findRecord(s, 0x0203) + 2, 4); return rewrap(s); },
         "rekord 0x0203 jest za krótki"},
        {"MULRK of a wrong length", [&] { QByteArray s = crafted; put16(s, findRecord(s, 0x00BD) + 2, 13); return rewrap(s); },
         "rekord MULRK ma złą długość"},
    };
    for (const auto& c : cases) {
        // Every kind of damage must give the reader's damaged-workbook message ending in the
        // expected reason, and nothing else.
        EXPECT_EQ(outcome(c.damage()), QStringLiteral("Plik skoroszytu jest uszkodzony: %1.").arg(text(c.message))) << c.what;
    }
}

TEST(XlsHostile, UntrustedCountsGiveWhatTheDataHolds) {
    // A string table claiming four billion strings, a NAME claiming a long formula: read as far
    // as the data goes, without reserving memory for the counts.
    QByteArray s = workbookStream(mediumWorkbook());
    // The count at data offset 4 is set to the largest 32-bit value, and the read must still give
    // the sheet's last text.
    put32(s, findRecord(s, 0x00FC) + 4 + 4, 0xFFFFFFFF);
    const Workbook book = rpr::xls::readWorkbookBytes(rewrap(s));
    EXPECT_EQ(book.sheets[0].cell(799, 0), Cell::fromText(text("tekst 799 ż")));
    // The same stream, still carrying that count, then gets a length in the NAME record raised to
    // 0xFFFF, which must be refused as too short.
    put16(s, findRecord(s, 0x0018) + 4 + 4, 0xFFFF);
    EXPECT_EQ(outcome(rewrap(s)), text("Plik skoroszytu jest uszkodzony: rekord NAME jest za krótki."));
}

TEST(XlsHostile, CellsInAnyOrderAndFarAway) {
    // The cells of the first sheet listed backwards: read in place, in time.
    const QByteArray file = mediumWorkbook();
    QByteArray s = workbookStream(file);
    // The records from the first cell record up to the first record of type 0x023E are reversed in
    // place, and the rest of the stream is kept.
    const qsizetype first = findRecord(s, 0x00FD);
    const qsizetype end = findRecord(s, 0x023E);
    QList<QByteArray> records;
    for (qsizetype at = first; at < end; at += 4 + get16(s, at + 2)) records.prepend(s.mid(at, 4 + get16(s, at + 2)));
    s = s.left(first) + records.join() + s.mid(end);
    const Workbook original = rpr::xls::readWorkbookBytes(file);
    const Workbook backwards = rpr::xls::readWorkbookBytes(rewrap(s));
    // Every row must equal the matching row of the unchanged file.
    for (int r = 0; r < original.sheets[0].rowCount(); ++r) ASSERT_EQ(backwards.sheets[0].row(r), original.sheets[0].row(r)) << r;

    // A cell in the last row and column costs one cell.
    Workbook far;
    far.addSheet(QStringLiteral("Daleko")).setCell(65535, 255, Cell::fromNumber(7));
    const Workbook back = rpr::xls::readWorkbookBytes(rpr::xls::encodeWorkbook(far));
    EXPECT_EQ(back.sheets[0].rowCount(), 65536);
    EXPECT_EQ(back.sheets[0].cell(65535, 255), Cell::fromNumber(7));
    // Row 100 must hold no cells even though the row count covers it.
    EXPECT_TRUE(back.sheets[0].rowCells(100).empty());
}

// Bit flips, truncation, extreme values, corrupted record lengths and counts, cyclic and
// out-of-range sector chains and directory links over every fixture; seeded, so a failure
// repeats.
TEST(XlsHostile, SeededMutations) {
    // Two workbooks built here and eight fixture files, named by file, serve as seeds.
    QList<std::pair<QString, QByteArray>> seeds = {{QStringLiteral("small"), smallWorkbook()},
                                                   {QStringLiteral("medium"), mediumWorkbook()}};
    for (const char* f : {"writeexcel.xls", "writeexcel_1904.xls", "xlwt.xls", "xlwt_1904.xls", "crafted.xls",
                          "biff5.xls", "encrypted.xls", "no_workbook.xls"})
        seeds.append({text(f), fixtureBytes(text(f))});

    // The fixed seed makes every run mutate the same bytes in the same order.
    std::mt19937 rng(20261213);
    // below(n) gives a value in [0, n), or 0 when n is zero or less, so an empty buffer still
    // yields an offset.
    auto below = [&](qsizetype n) { return n <= 0 ? 0 : qsizetype(rng() % quint64(n)); };
    const quint32 extremes[] = {0, 1, 0x7F, 0xFF, 0x100, 0x7FFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000,
                                0xFFFFFFFA, 0xFFFFFFFC, 0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFF};
    // A quarter of the time this gives a random 32-bit value, and otherwise one of the edge values
    // in the table.
    auto extreme = [&] { return rng() % 4 == 0 ? quint32(rng()) : extremes[below(std::size(extremes))]; };

    int refused = 0, read = 0;
    const int perSeed = 2000;
    for (const auto& [name, seed] : seeds) {
        QByteArray stream;
        try {
            // A seed whose container the reader refuses leaves stream empty, and the stream
            // mutations then leave that file as it was.
            stream = workbookStream(seed);
        } catch (const XlsError&) {
        }
        for (int i = 0; i < perSeed; ++i) {
            QByteArray b = seed;
            const int kind = int(rng() % 7);
            switch (kind) {
            case 0:  // bit flips
                for (int k = 0, n = 1 + int(rng() % 16); k < n; ++k) b[below(b.size())] ^= char(1 << (rng() % 8));
                break;
            case 1:  // truncation
                b.truncate(below(b.size()));
                break;
            case 2: {  // an extreme value anywhere
                // The offset leaves room for four bytes when the buffer is long enough.
                const qsizetype at = below(b.size() - 4);
                if (rng() % 2) put32(b, at, extreme());
                else put16(b, at, quint16(extreme()));
                break;
            }
            case 3: {  // a FAT entry: to itself, back, out of range or special
                // The first FAT sector's number from the header becomes a byte offset; index stays
                // within the first 128 entries, one sector's worth, and within the file's sector
                // count.
                const qsizetype fat = (qsizetype(qFromLittleEndian<quint32>(b.constData() + 76)) + 1) * 512;
                const quint32 index = quint32(below(std::min<qsizetype>(128, b.size() / 512)));
                // The entry is set to point at itself, at the previous sector, or at an edge
                // value.
                const quint32 values[] = {index, index ? index - 1 : 0, extreme()};
                if (fat + 512 <= b.size()) put32(b, fat + 4 * index, values[below(3)]);
                break;
            }
            case 4: {  // a directory link, start or size
                // Picks one of the directory's first four 128-byte entries and one of six fields,
                // then sets it to a small entry number or an edge value.
                const qsizetype dir = (qsizetype(qFromLittleEndian<quint32>(b.constData() + 48)) + 1) * 512;
                const qsizetype entry = dir + 128 * below(4);
                const int fields[] = {64, 68, 72, 76, 116, 120};
                const quint32 values[] = {quint32(below(4)), extreme()};
                if (entry + 128 <= b.size()) put32(b, entry + fields[below(6)], values[below(2)]);
                break;
            }
            case 5:
            case 6: {  // inside the workbook stream: a record's length or a value in its data
                // A stream too short to hold two record headers is left alone.
                if (stream.size() < 8) break;
                QByteArray s = stream;
                QList<qsizetype> records;
                for (qsizetype at = 0; at + 4 <= s.size(); at += 4 + get16(s, at + 2)) records.append(at);
                const qsizetype at = records[below(records.size())];
                if (kind == 5) {
                    const quint16 len = get16(s, at + 2);
                    // For a zero length, len - 1 wraps to 0xFFFF.
                    const quint16 lengths[] = {0, 1, quint16(len - 1), quint16(len + 1), 0xFFFF, quint16(rng())};
                    put16(s, at + 2, lengths[below(6)]);
                } else {
                    const qsizetype len = get16(s, at + 2);
                    // A 32-bit value goes wherever it fits wholly inside the data, and data of two
                    // or three bytes gets a 16-bit value at its start.
                    if (len >= 4) put32(s, at + 4 + below(len - 3), extreme());
                    else if (len >= 2) put16(s, at + 4, quint16(extreme()));
                }
                // The mutated stream is rewrapped and replaces the copied file.
                b = rewrap(s);
                break;
            }
            }
            const QString result = outcome(b);
            // Every mutation must end in a read or a message, never another exception or an empty
            // message; the seed name and index point to the failing mutation, and the fixed seed
            // lets it be replayed.
            ASSERT_NE(result, QStringLiteral("(unexpected)")) << name.toStdString() << " mutation " << i;
            ASSERT_NE(result, QStringLiteral("(empty message)")) << name.toStdString() << " mutation " << i;
            (result.isEmpty() ? read : refused)++;
        }
    }
    // Both outcomes must occur, so the mutations neither all pass nor all fail.
    EXPECT_EQ(read + refused, perSeed * seeds.size());
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace rpr::test::xls
