// Writing workbooks, checked by python3-xlrd, FreeXL and our own reader.
#include "XlsKit.h"

#include "exchange/xls/XlsReader.h"
#include "exchange/xls/XlsWriter.h"
#include "support/TestEnv.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace rpr::test::xls {
namespace {


QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array, which then differs from any expected
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The cell [row, column] of a sheet in xlrd's dump: its kind and value.
QJsonArray xlrdCell(const QJsonObject& sheet, int row, int column) {
    // A linear search; with no match it returns an empty array, whose at(2) and at(3) are
    // Undefined. The first case below expects exactly that, a blank cell absent from xlrd's dump.
    for (const QJsonValue& v : sheet[QStringLiteral("cells")].toArray()) {
        const QJsonArray c = v.toArray();
        if (c[0].toInt() == row && c[1].toInt() == column) return c;
    }
    return {};
}

TEST(XlsWriter, ValuesReadByXlrdFreeXlAndOurReader) {
    const QString polish = text("Zażółć gęślą jaźń ŻÓŁW");
    const QString outsideBmp = text("znak 😀 spoza BMP");
    // The longest text a cell may hold; one character more is refused in
    // RefusedBeforeAnythingIsWritten.
    const QString longest(32767, QChar(u'ą'));
    // The xlrd fields give the kind and value as the dump prints them. A null freexlKind leaves
    // the case out of the FreeXL copy, and freexlNumber is compared only when freexlText is null
    // and the kind is not text.
    const struct {
        Cell cell;
        const char* xlrdKind;
        QJsonValue xlrdValue;
        const char* freexlKind;
        const char* freexlText;  // for texts and dates
        double freexlNumber;
    } cases[] = {
        {Cell::fromText(QString()), "", QJsonValue(QJsonValue::Undefined), "", nullptr, 0},  // left blank
        {Cell::fromText(QStringLiteral("ASCII only")), "text", QStringLiteral("ASCII only"), "text", "ASCII only", 0},
        {Cell::fromText(polish), "text", polish, "text", "Zażółć gęślą jaźń ŻÓŁW", 0},
        {Cell::fromText(outsideBmp), "text", outsideBmp, "text", "znak 😀 spoza BMP", 0},
        {Cell::fromText(text("dwie\nlinie\r\ni trzecia")), "text", text("dwie\nlinie\r\ni trzecia"), "text",
         "dwie\nlinie\r\ni trzecia", 0},
        // FreeXL follows a text into one CONTINUE record only and reads past it: not for FreeXL.
        {Cell::fromText(longest), "text", longest, nullptr, nullptr, 0},
        {Cell::fromNumber(42), "number", 42, "double", nullptr, 42},
        {Cell::fromNumber(-0.5), "number", -0.5, "double", nullptr, -0.5},
        {Cell::fromNumber(1e-10), "number", 1e-10, "double", nullptr, 1e-10},
        {Cell::fromNumber(9007199254740992.0), "number", 9007199254740992.0, "double", nullptr, 9007199254740992.0},
        {Cell::fromDate(day(2024, 2, 29)), "date", QStringLiteral("2024-02-29 00:00:00"), "date", "2024-02-29", 0},
        {Cell::fromDate(day(2026, 12, 13, 14, 20, 5)), "date", QStringLiteral("2026-12-13 14:20:05"), "datetime",
         "2026-12-13 14:20:05", 0},
        {Cell::fromDate(day(1900, 1, 1, 6)), "date", 1.25, "datetime",
         "1900-01-01 06:00:00", 0},
        {Cell::fromBoolean(true), "boolean", 1, "int", nullptr, 1},
        {Cell::fromError(0x2A), "error", 0x2A, nullptr, nullptr, 0},  // FreeXL has no error cells
    };
    // Every case for xlrd and our reader; FreeXL reads a copy without the cases it cannot read.
    Workbook book, forFreeXl;
    // Two workbooks: book holds every case, and forFreeXl holds only the cases FreeXL reads.
    Sheet& sheet = book.addSheet(QStringLiteral("Wartości"));
    Sheet& freexlSheet = forFreeXl.addSheet(QStringLiteral("Wartości"));
    QList<int> freexlRow;
    for (const auto& c : cases) {
        // Row r of book holds case r in column 1, with "x" in column 0; the checks below rely on
        // that row numbering.
        sheet.appendRow({Cell::fromText(QStringLiteral("x")), c.cell});
        // Records each case's row in the FreeXL copy, or -1. rowCount() before the append is the
        // index of the row about to be added.
        freexlRow.append(c.freexlKind ? freexlSheet.rowCount() : -1);
        if (c.freexlKind) freexlSheet.appendRow({Cell::fromText(QStringLiteral("x")), c.cell});
    }
    TestEnv env;
    const QString path = env.sciezka(QStringLiteral("wartosci.xls"));
    rpr::xls::writeWorkbook(book, path);
    const QString freexlPath = env.sciezka(QStringLiteral("wartosci_freexl.xls"));
    rpr::xls::writeWorkbook(forFreeXl, freexlPath);

    const QJsonObject dump = xlrdDump(path);
    // If xlrdDump failed, the empty array gives an empty sheet object here, and the expectations
    // below fail on their own.
    const QJsonObject xsheet = dump[QStringLiteral("sheets")].toArray()[0].toObject();
    EXPECT_EQ(xsheet[QStringLiteral("name")].toString(), QStringLiteral("Wartości"));
    int freexlError = 0;
    const QList<FreeXlSheet> freexl = freexlRead(freexlPath, &freexlError);
    // Both asserts stop the test before freexl[0] is indexed.
    ASSERT_EQ(freexlError, 0);
    ASSERT_EQ(freexl.size(), 1);
    EXPECT_EQ(freexl[0].name, QStringLiteral("Wartości"));
    const Workbook back = rpr::xls::readWorkbook(path);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const auto& c = cases[row];
        const QJsonArray x = xlrdCell(xsheet, row, 1);
        EXPECT_EQ(x.at(2).toString(), QLatin1String(c.xlrdKind)) << row;
        EXPECT_EQ(x.at(3), c.xlrdValue) << row;
        if (c.freexlKind) {
            // A cell missing from FreeXL's map comes back as a default FreeXlCell, whose empty
            // kind fails the next check.
            const FreeXlCell f = freexl[0].cells.value({freexlRow[row], 1});
            EXPECT_EQ(f.kind, QLatin1String(c.freexlKind)) << row;
            // Dates are compared through their given text, plain texts against the cell's own
            // text, and numbers and the boolean through freexlNumber.
            if (c.freexlText) EXPECT_EQ(f.text, text(c.freexlText)) << row;
            else if (f.kind == QLatin1String("text")) EXPECT_EQ(f.text, c.cell.text()) << row;
            else EXPECT_EQ(f.number, c.freexlNumber) << row;
        }
        const Cell& got = back.sheets[0].cell(row, 1);
        // An empty text cell is expected back as an empty Cell, the same as the first case's
        // blank.
        const Cell expected = c.cell.text().isEmpty() && c.cell.type() == rpr::xls::CellType::Text ? Cell() : c.cell;
        EXPECT_EQ(got.type(), expected.type()) << row;
        // Only dates get the 1e-9 tolerance; everything else must match exactly.
        if (expected.type() == rpr::xls::CellType::Date) EXPECT_NEAR(got.number(), expected.number(), 1e-9) << row;
        else EXPECT_EQ(got, expected) << row;
    }
}

TEST(XlsWriter, CellsFromTheProgramsValues) {
    const struct {
        QVariant value;
        Cell expected;
    } cases[] = {
        {QVariant(), Cell()},
        {QVariant(QMetaType::fromType<QString>()), Cell()},
        {text("Łódź"), Cell::fromText(text("Łódź"))},
        {42, Cell::fromNumber(42)},
        {qlonglong(1) << 53, Cell::fromNumber(9007199254740992.0)},
        {-0.5, Cell::fromNumber(-0.5)},
        {true, Cell::fromBoolean(true)},
        {QDate(2024, 2, 29), Cell::fromDate(day(2024, 2, 29))},
        {QDateTime(QDate(2026, 12, 13), QTime(14, 20)), Cell::fromDate(day(2026, 12, 13, 14, 20))},
    };
    for (const auto& c : cases) {
        // Dates and date-times become day serials; the case for 14:20 is compared within 1e-9
        // because of the time fraction.
        const Cell got = Cell::fromVariant(c.value);
        EXPECT_EQ(got.type(), c.expected.type()) << c.value.toString().toStdString();
        if (got.type() == rpr::xls::CellType::Date) EXPECT_NEAR(got.number(), c.expected.number(), 1e-9);
        else EXPECT_EQ(got, c.expected) << c.value.toString().toStdString();
    }
}

// A surrogate without its other half (a broken character pasted into a name) is written as
// U+FFFD, in cells, sheet names and defined names, so readers still open the file; whole pairs
// stay.
TEST(XlsWriter, LoneSurrogatesBecomeReplacementCharacters) {
    // high and low are the two halves of one surrogate pair. Alone or swapped they are unpaired,
    // and together they form one character.
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00)), fffd(QChar::ReplacementCharacter);
    const struct {
        QString written, read;
    } cases[] = {
        {QStringLiteral("Kasa ") + high + QStringLiteral(" sklep"), QStringLiteral("Kasa ") + fffd + QStringLiteral(" sklep")},
        {QStringLiteral("koniec ") + high, QStringLiteral("koniec ") + fffd},
        {low + QStringLiteral(" początek"), fffd + QStringLiteral(" początek")},
        {QString(low) + high, QString(fffd) + fffd},  // the halves the wrong way round
        {QStringLiteral("para ") + high + low, QStringLiteral("para ") + high + low},
        // Past one record of the shared strings.
        {QString(9000, high), QString(9000, fffd)},
    };
    // The sheet name ends in a lone high half and the defined name ends in a lone low half, so all
    // three places where names and texts are written are exercised.
    Workbook book;
    Sheet& sheet = book.addSheet(QStringLiteral("Arkusz ") + high);
    for (const auto& c : cases) sheet.appendRow({Cell::fromText(c.written)});
    book.addName(QStringLiteral("Nazwa") + low, 0, 0, 0, 0, 0);
    TestEnv env;
    const QString path = env.sciezka(QStringLiteral("polowki.xls"));
    rpr::xls::writeWorkbook(book, path);

    const QJsonObject dump = xlrdDump(path);
    // The file must open in xlrd at all before its contents are checked.
    ASSERT_FALSE(dump.isEmpty()) << "xlrd reads the workbook";
    const QJsonObject xsheet = dump[QStringLiteral("sheets")].toArray()[0].toObject();
    EXPECT_EQ(xsheet[QStringLiteral("name")].toString(), QStringLiteral("Arkusz ") + fffd);
    // The only defined name is the first entry of xlrd's names array.
    EXPECT_EQ(dump[QStringLiteral("names")].toArray()[0].toObject()[QStringLiteral("name")].toString(),
              QStringLiteral("Nazwa") + fffd);
    const Workbook back = rpr::xls::readWorkbook(path);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        // xlrd and our reader must both see the replacement characters, while the whole pair in
        // case 4 comes back unchanged.
        EXPECT_EQ(xlrdCell(xsheet, row, 0).at(3).toString(), cases[row].read) << row;
        EXPECT_EQ(back.sheets[0].cell(row, 0).text(), cases[row].read) << row;
    }
}

TEST(XlsWriter, FiveSheetsWithNamesAndWidths) {
    const QStringList sheets = {text("Serwis"), text("Kasy_Dodane"), text("Kasy_Zdjete_z_ewid"),
                                text("Interwencje_serwisu"), text("Przeglądy_techniczne")};
    Workbook book;
    // Sheet s gets a header row and s + 1 data rows, so s + 2 rows in all. Its data dates run from
    // 2024-01-01 to 2024-01-(1+s).
    for (int s = 0; s < sheets.size(); ++s) {
        Sheet& sheet = book.addSheet(sheets[s]);
        sheet.appendRow({Cell::fromText(text("Nazwa firmy")), Cell::fromText(text("Data sprzedaży"))});
        for (int r = 0; r <= s; ++r)
            sheet.appendRow({Cell::fromText(QStringLiteral("%1/%2").arg(s).arg(r)), Cell::fromDate(day(2024, 1, 1 + r))});
        // Widths in characters: xlrd reports them in 1/256 units, so 10 + s becomes (10 + s) * 256
        // and 12.5 becomes 3200.
        sheet.setColumnWidth(0, 10 + s);
        sheet.setColumnWidth(1, 12.5);
        // Arguments are sheet, first row, first column, last row and last column. For s = 2 that
        // is rows 0 to 3 and columns 0 to 1, which the dump shows as area {0, 3, 0, 1}.
        book.addName(QStringLiteral("Zakres%1").arg(s), s, 0, 0, s + 1, 1);
    }
    // A seventh argument makes the name local to sheet 4; the dump reports it as scope 4.
    book.addName(text("Lokalny"), 4, 1, 1, 1, 1, 4);
    // A sixth sheet with no rows; it still has to appear in both readers with zero rows.
    book.addSheet(text("Pusty"));
    TestEnv env;
    const QString path = env.sciezka(QStringLiteral("piec.xls"));
    rpr::xls::writeWorkbook(book, path);

    const QJsonObject dump = xlrdDump(path);
    const QJsonArray xsheets = dump[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(xsheets.size(), 6);
    for (int s = 0; s < sheets.size(); ++s) {
        const QJsonObject x = xsheets[s].toObject();
        EXPECT_EQ(x[QStringLiteral("name")].toString(), sheets[s]);
        EXPECT_EQ(x[QStringLiteral("rows")].toInt(), s + 2);
        // The last row of sheet s holds day(2024, 1, 1 + s); the day is padded to two digits, so s
        // = 0 expects "2024-01-01 00:00:00".
        EXPECT_EQ(xlrdCell(x, s + 1, 1).at(3).toString(), QStringLiteral("2024-01-%1 00:00:00").arg(1 + s, 2, 10, QLatin1Char('0')));
        const QJsonObject widths = x[QStringLiteral("widths")].toObject();
        EXPECT_EQ(widths[QStringLiteral("0")].toInt(), (10 + s) * 256);
        EXPECT_EQ(widths[QStringLiteral("1")].toInt(), 3200);
    }
    EXPECT_EQ(xsheets[5].toObject()[QStringLiteral("rows")].toInt(), 0);
    const QJsonArray names = dump[QStringLiteral("names")].toArray();
    // Five workbook-wide ranges and Lokalny, in the order they were added, so Lokalny is at index
    // 5.
    ASSERT_EQ(names.size(), 6);
    for (int s = 0; s < sheets.size(); ++s) {
        const QJsonObject n = names[s].toObject();
        EXPECT_EQ(n[QStringLiteral("name")].toString(), QStringLiteral("Zakres%1").arg(s));
        EXPECT_EQ(n[QStringLiteral("scope")].toInt(), -1);
        EXPECT_EQ(n[QStringLiteral("sheet")].toInt(), s);
        EXPECT_EQ(n[QStringLiteral("area")].toArray(), (QJsonArray{0, s + 1, 0, 1}));
    }
    EXPECT_EQ(names[5].toObject()[QStringLiteral("scope")].toInt(), 4);
    EXPECT_EQ(names[5].toObject()[QStringLiteral("area")].toArray(), (QJsonArray{1, 1, 1, 1}));

    int freexlError = 0;
    // FreeXL must list all six sheets with the same row counts, and read the second header cell on
    // each of the five filled ones.
    const QList<FreeXlSheet> freexl = freexlRead(path, &freexlError);
    ASSERT_EQ(freexlError, 0);
    ASSERT_EQ(freexl.size(), 6);
    for (int s = 0; s < sheets.size(); ++s) {
        EXPECT_EQ(freexl[s].name, sheets[s]);
        EXPECT_EQ(freexl[s].rows, unsigned(s + 2));
        EXPECT_EQ(freexl[s].cells.value({0, 1}).text, text("Data sprzedaży"));
    }

    const Workbook back = rpr::xls::readWorkbook(path);
    ASSERT_EQ(back.sheets.size(), 6);
    for (int s = 0; s < sheets.size(); ++s) {
        // The lowercase name still finds "Zakres" + s. The header row is taken off, so the table
        // has s + 1 rows, and the last one holds the date.
        const rpr::xls::Table t = rpr::xls::readTable(back, QStringLiteral("zakres%1").arg(s));
        EXPECT_EQ(t.columns, (QStringList{text("Nazwa firmy"), text("Data sprzedaży")}));
        EXPECT_EQ(t.rowCount(), s + 1);
        EXPECT_EQ(t.value(s, 1), Cell::fromDate(day(2024, 1, 1 + s)));
        EXPECT_EQ(back.sheets[s].columnWidths(), (QList<double>{10.0 + s, 12.5}));
    }
}

TEST(XlsWriter, SharedStringsPastOneRecordAndAFileOverSevenMegabytes) {
    // 2,000 texts make a string table of over 8,224 bytes; 56,000 rows make a file of over 7 MB
    // (FAT sectors past the header's 109).
    const struct {
        int rows;
        qint64 minimumSize;
    } cases[] = {{2000, 0}, {56000, 7 * 1024 * 1024 + 1}};
    for (const auto& c : cases) {
        Workbook book;
        Sheet& sheet = book.addSheet(text("Duży"));
        // Each row holds a text with Polish letters, the number r * 1.5, a second unique text, and
        // one of 17 repeating texts (r % 17), so some shared strings are used many times.
        for (int r = 0; r < c.rows; ++r)
            sheet.appendRow({Cell::fromText(QStringLiteral("Tekst nr %1 żółć").arg(r)), Cell::fromNumber(r * 1.5),
                             Cell::fromText(QStringLiteral("druga kolumna %1 abcdefghij").arg(r)),
                             Cell::fromText(QStringLiteral("trzecia %1").arg(r % 17))});
        // A fresh TestEnv per case, so the two files do not share a folder.
        TestEnv env;
        const QString path = env.sciezka(QStringLiteral("duzy.xls"));
        rpr::xls::writeWorkbook(book, path);
        EXPECT_GT(QFileInfo(path).size(), c.minimumSize);

        const QJsonObject x = xlrdDump(path)[QStringLiteral("sheets")].toArray()[0].toObject();
        EXPECT_EQ(x[QStringLiteral("rows")].toInt(), c.rows);
        // xlrd's cells are indexed once by (row, column), instead of running a linear xlrdCell
        // search for each of up to 224,000 cells.
        QMap<std::pair<int, int>, QJsonValue> xcells;
        for (const QJsonValue& v : x[QStringLiteral("cells")].toArray()) {
            const QJsonArray a = v.toArray();
            xcells.insert({a[0].toInt(), a[1].toInt()}, a[3]);
        }
        const QList<FreeXlSheet> freexl = freexlRead(path);
        ASSERT_EQ(freexl.size(), 1);
        const Workbook back = rpr::xls::readWorkbook(path);
        // ASSERT_EQ ends the test at the first mismatch, rather than printing one failure per
        // cell.
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < 4; ++col) {
                const Cell& written = sheet.cell(r, col);
                ASSERT_EQ(back.sheets[0].cell(r, col), written) << r << ',' << col;
                const QJsonValue xv = xcells.value({r, col});
                const FreeXlCell fv = freexl[0].cells.value({r, col});
                if (written.type() == rpr::xls::CellType::Text) {
                    ASSERT_EQ(xv.toString(), written.text()) << r << ',' << col;
                    ASSERT_EQ(fv.text, written.text()) << r << ',' << col;
                } else {
                    // Exact comparison holds because r * 1.5 is exact in binary for every row
                    // used.
                    ASSERT_EQ(xv.toDouble(), written.number()) << r << ',' << col;
                    ASSERT_EQ(fv.number, written.number()) << r << ',' << col;
                }
            }
    }
}

TEST(XlsWriter, RefusedBeforeAnythingIsWritten) {
    // One sheet with a single number cell, so that only the name can be at fault.
    const auto sheetNamed = [](const QString& name) {
        Workbook b;
        b.addSheet(name).appendRow({Cell::fromNumber(1)});
        return b;
    };
    // One sheet named "Dane" with a single cell, so that only its position or value can be at
    // fault.
    const auto withCell = [](int row, int column, const Cell& cell) {
        Workbook b;
        b.addSheet(QStringLiteral("Dane")).setCell(row, column, cell);
        return b;
    };
    // Sheet names that differ only in case are refused, and the message names the later one,
    // "KASY".
    Workbook twice = sheetNamed(QStringLiteral("Kasy"));
    twice.addSheet(QStringLiteral("KASY"));
    // The same holds for defined names; the message names the second, lowercase "towary".
    Workbook nameTwice = sheetNamed(QStringLiteral("Kasy"));
    nameTwice.addName(QStringLiteral("Towary"), 0, 0, 0, 0, 0);
    nameTwice.addName(QStringLiteral("towary"), 0, 0, 0, 1, 1);
    // Sheet index 1 lies past the book's only sheet.
    Workbook nameOutside = sheetNamed(QStringLiteral("Kasy"));
    nameOutside.addName(QStringLiteral("Towary"), 1, 0, 0, 0, 0);
    const struct {
        Workbook book;
        const char* message;
    } cases[] = {
        {Workbook(), "Skoroszyt musi mieć co najmniej jeden arkusz."},
        {withCell(65536, 0, Cell::fromNumber(1)), "Arkusz „Dane” ma więcej niż 65 536 wierszy."},
        {withCell(0, 256, Cell::fromNumber(1)), "Arkusz „Dane” ma więcej niż 256 kolumn."},
        {withCell(4, 27, Cell::fromText(QString(32768, u'x'))), "Tekst w komórce AB5 arkusza „Dane” jest dłuższy niż 32 767 znaków."},
        {withCell(0, 0, Cell::fromNumber(qQNaN())), "Wartość w komórce A1 arkusza „Dane” nie jest liczbą skończoną."},
        {withCell(0, 0, Cell::fromDate(day(1899, 12, 31))), "Data w komórce A1 arkusza „Dane” leży poza zakresem skoroszytu (1900–9999)."},
        {withCell(0, 0, Cell::fromDate(-5)), "Data w komórce A1 arkusza „Dane” leży poza zakresem skoroszytu (1900–9999)."},
        {sheetNamed(QString(32, u'a')), "Nazwa arkusza „aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa” jest dłuższa niż 31 znaków."},
        {sheetNamed(QString()), "Arkusz nr 1 nie ma nazwy."},
        {twice, "Nazwa arkusza „KASY” powtarza się w skoroszycie."},
        {nameTwice, "Nazwa „towary” powtarza się w skoroszycie."},
        {nameOutside, "Nazwa „Towary” nie wskazuje zakresu komórek arkusza skoroszytu."},
    };
    QList<std::pair<Workbook, QString>> all;
    for (const auto& c : cases) all.append({c.book, text(c.message)});
    // The string holds the seven characters that may not appear in a sheet name. Each gets its own
    // case, and %1 places that character twice in the expected message.
    for (QChar bad : QStringLiteral("[]:*?/\\"))
        all.append({sheetNamed(QStringLiteral("Kasy") + bad), QStringLiteral("Nazwa arkusza „Kasy%1” zawiera niedozwolony znak „%1” (niedozwolone są []:*?/\\).").arg(bad)});

    TestEnv env;
    const QString path = env.sciezka(QStringLiteral("stary.xls"));
    // An existing file stands at the target path. After every refusal its bytes must be unchanged
    // and it must still be the only file in the folder.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stary skoroszyt");
    old.close();
    for (const auto& [book, message] : all) {
        try {
            rpr::xls::writeWorkbook(book, path);
            ADD_FAILURE() << "written: " << message.toStdString();
        } catch (const XlsError& e) {
            EXPECT_EQ(e.text(), message);
        }
        EXPECT_EQ(readFile(path), QByteArray("stary skoroszyt"));
        EXPECT_EQ(QDir(env.sciezka()).entryList(QDir::Files), QStringList{QStringLiteral("stary.xls")});
    }
}

TEST(XlsWriter, AFailedWriteKeepsTheOldFile) {
    TestEnv env;
    const QString path = env.sciezka(QStringLiteral("stary.xls"));
    Workbook small;
    small.addSheet(QStringLiteral("Stary")).appendRow({Cell::fromText(QStringLiteral("stary"))});
    rpr::xls::writeWorkbook(small, path);
    const QByteArray before = readFile(path);

    Workbook large;
    Sheet& sheet = large.addSheet(QStringLiteral("Nowy"));
    for (int r = 0; r < 20000; ++r) sheet.appendRow({Cell::fromText(QStringLiteral("wiersz %1").arg(r))});
    // The disk "fills up" after 64 KB: the write fails half way.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ is ignored so that passing the size limit does not end the process; the write then
    // fails with an error the writer can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // 64 KB is well below what 20000 text rows need, so the write fails partway through.
    limited.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limited);
    bool refused = false;
    try {
        rpr::xls::writeWorkbook(large, path);
    } catch (const XlsError& e) {
        // refused becomes true only for an XlsError whose message starts with this prefix.
        refused = e.text().startsWith(text("Nie można zapisać skoroszytu „"));
    }
    // The limit and the signal handler are restored right after the write attempt, before any file
    // is read or written again.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(refused);
    // The old file must be byte for byte as before the failed write, and no partial or temporary
    // file may be left beside it.
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(QDir(env.sciezka()).entryList(QDir::Files), QStringList{QStringLiteral("stary.xls")});

    // The target's folder does not exist.
    EXPECT_THROW(rpr::xls::writeWorkbook(small, env.sciezka(QStringLiteral("brak/nowy.xls"))), XlsError);
}

}  // namespace
}  // namespace rpr::test::xls
