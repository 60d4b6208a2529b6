// Reading workbooks made by independent writers (Spreadsheet::WriteExcel, xlwt) and crafted ones.
#include "XlsKit.h"

#include "exchange/xls/XlsReader.h"

#include <gtest/gtest.h>

namespace rpr::test::xls {
namespace {

using rpr::xls::DefinedName;
using Target = DefinedName::Target;

// Each call reads the fixture anew; the name is taken as UTF-8.
Workbook read(const char* name) { return rpr::xls::readWorkbook(fixture(QString::fromUtf8(name))); }

TEST(XlsReader, SheetNamesWithPolishLetters) {
    // Sheet names must come back in workbook order, with their Polish letters intact.
    const struct {
        const char* file;
        QStringList sheets;
    } cases[] = {
        {"writeexcel.xls", {text("Cennik Łódź"), text("Formuły"), text("Zapasy")}},
        {"xlwt.xls", {text("Przeglądy")}},
        {"crafted.xls", {text("Arkusz ąę"), text("Druga")}},
    };
    for (const auto& c : cases) {
        QStringList names;
        // Collects the names of all sheets, in order, for one comparison against the whole
        // expected list.
        for (const auto& s : read(c.file).sheets) names << s.name();
        EXPECT_EQ(names, c.sheets) << c.file;
    }
}

TEST(XlsReader, CellValuesAndTypes) {
    // Sheet, row and column are zero-based indexes, and what labels each case in failure messages.
    const struct {
        const char* file;
        int sheet, row, column;
        Cell expected;
        const char* what;
    } cases[] = {
        {"writeexcel.xls", 0, 1, 1, Cell::fromText(text("Zażółć gęślą jaźń")), "UTF-16 shared string"},
        {"writeexcel.xls", 0, 1, 4, Cell::fromText(text("ŻÓŁW ÄÖÜ €")), "UTF-16 shared string"},
        {"writeexcel.xls", 0, 0, 0, Cell::fromText(text("KodTowaru")), "compressed shared string"},
        {"writeexcel.xls", 0, 3, 1, Cell::fromText(QString(9000, u'x')), "shared string across CONTINUE"},
        {"writeexcel.xls", 0, 1, 2, Cell::fromNumber(10.005), "NUMBER"},
        {"writeexcel.xls", 0, 3, 2, Cell::fromNumber(-0.5), "negative NUMBER"},
        {"writeexcel.xls", 0, 2, 2, Cell::fromNumber(1234), "currency format is no date"},
        {"writeexcel.xls", 0, 1, 3, Cell::fromDate(day(2024, 2, 29)), "custom date format"},
        {"writeexcel.xls", 0, 2, 3, Cell::fromDate(day(1900, 2, 28, 12)), "serial below 61"},
        {"writeexcel.xls", 0, 3, 3, Cell::fromDate(day(2026, 12, 13, 14, 20)), "custom date-time format"},
        {"writeexcel.xls", 0, 2, 4, Cell(), "BLANK"},
        {"writeexcel.xls", 1, 0, 0, Cell::fromNumber(4), "FORMULA cached number"},
        {"writeexcel.xls", 1, 1, 0, Cell::fromText(text("abcd")), "FORMULA cached text (STRING)"},
        {"writeexcel.xls", 1, 3, 0, Cell::fromDate(day(2020, 1, 15)), "FORMULA cached date"},
        {"writeexcel_1904.xls", 0, 0, 0, Cell::fromDate(day(2024, 2, 29)), "1904 system"},
        {"writeexcel_1904.xls", 0, 1, 0, Cell::fromDate(day(1904, 1, 2, 6)), "1904 system, time of day"},
        {"writeexcel_1904.xls", 0, 2, 0, Cell::fromNumber(1000), "1904 system, plain number"},
        {"xlwt.xls", 0, 0, 1, Cell::fromText(text("Łąka")), "xlwt text"},
        {"xlwt.xls", 0, 4, 0, Cell::fromText(text("Ελληνικά и кириллица")), "xlwt UTF-16 text"},
        {"xlwt.xls", 0, 1, 0, Cell::fromNumber(42), "MULRK integer"},
        {"xlwt.xls", 0, 1, 1, Cell::fromNumber(1.25), "MULRK float"},
        {"xlwt.xls", 0, 1, 2, Cell::fromNumber(-7), "MULRK negative"},
        {"xlwt.xls", 0, 1, 3, Cell::fromNumber(123456789), "large integer"},
        {"xlwt.xls", 0, 1, 4, Cell::fromNumber(0.1), "0.1"},
        {"xlwt.xls", 0, 2, 0, Cell::fromBoolean(true), "BOOLERR true"},
        {"xlwt.xls", 0, 2, 1, Cell::fromBoolean(false), "BOOLERR false"},
        {"xlwt.xls", 0, 3, 0, Cell::fromDate(day(2023, 5, 17)), "xlwt date"},
        {"xlwt.xls", 0, 3, 1, Cell::fromDate(day(1900, 1, 1, 6)), "first day of 1900"},
        {"xlwt.xls", 0, 3, 3, Cell(), "MULBLANK"},
        {"xlwt.xls", 0, 3, 6, Cell::fromText(text("za pustymi")), "after MULBLANK"},
        {"xlwt_1904.xls", 0, 0, 0, Cell::fromDate(day(2024, 2, 29)), "xlwt 1904 system"},
        {"crafted.xls", 0, 0, 1, Cell::fromText(text("Bogaty")), "rich-text runs skipped"},
        {"crafted.xls", 0, 0, 2, Cell::fromText(text("Fonetyczny")), "phonetic block skipped"},
        {"crafted.xls", 0, 1, 0, Cell::fromText(text("Łódź")), "LABEL"},
        {"crafted.xls", 0, 1, 1, Cell::fromText(QString(20, u'a') + text("ąęśćżźńół")), "option byte changes in CONTINUE"},
        {"crafted.xls", 0, 1, 2, Cell::fromText(text("Runy!")), "characters and runs cut by CONTINUEs"},
        {"crafted.xls", 0, 2, 0, Cell::fromText(text("Nowy rekord")), "after runs"},
        {"crafted.xls", 0, 3, 7, Cell::fromText(text("Początek rekordu")), "string opening a CONTINUE"},
        {"crafted.xls", 0, 2, 1, Cell::fromNumber(42), "RK integer"},
        {"crafted.xls", 0, 2, 2, Cell::fromNumber(1.23), "RK integer / 100"},
        {"crafted.xls", 0, 3, 0, Cell::fromNumber(0.5), "MULRK float"},
        {"crafted.xls", 0, 3, 1, Cell::fromNumber(-7), "MULRK negative integer"},
        {"crafted.xls", 0, 3, 2, Cell::fromNumber(-0.05), "MULRK negative / 100"},
        {"crafted.xls", 0, 4, 0, Cell::fromNumber(1e-10), "NUMBER 1e-10"},
        {"crafted.xls", 0, 4, 1, Cell::fromBoolean(true), "BOOLERR boolean"},
        {"crafted.xls", 0, 4, 2, Cell::fromError(0x07), "BOOLERR error"},
        {"crafted.xls", 0, 4, 3, Cell(), "BLANK"},
        {"crafted.xls", 0, 4, 5, Cell(), "MULBLANK"},
        {"crafted.xls", 0, 5, 0, Cell::fromNumber(2.5), "FORMULA number"},
        {"crafted.xls", 0, 5, 1, Cell::fromText(text("tekstówką!!!")), "FORMULA text in STRING with CONTINUE"},
        {"crafted.xls", 0, 5, 2, Cell::fromBoolean(true), "FORMULA boolean"},
        {"crafted.xls", 0, 5, 3, Cell::fromError(0x2A), "FORMULA error"},
        {"crafted.xls", 0, 5, 4, Cell::fromText(QString()), "FORMULA empty text"},
        {"crafted.xls", 0, 6, 0, Cell::fromDate(day(2024, 2, 29)), "built-in date format 14"},
        {"crafted.xls", 0, 6, 1, Cell::fromDate(day(2024, 2, 29, 12)), "custom format with locale"},
        {"crafted.xls", 0, 6, 2, Cell::fromNumber(45351), "quoted letters are no date"},
        {"crafted.xls", 0, 6, 3, Cell::fromDate(day(1900, 1, 1, 6)), "elapsed hours [h]:mm"},
        {"crafted.xls", 0, 6, 4, Cell::fromDate(day(1900, 2, 28, 18)), "built-in 22 below 61"},
        {"crafted.xls", 0, 6, 5, Cell::fromDate(day(1900, 3, 1)), "Excel's 29 February 1900"},
        {"crafted.xls", 0, 6, 6, Cell::fromDate(0.5), "time of day alone"},
        {"crafted.xls", 0, 6, 7, Cell::fromDate(day(1900, 3, 1)), "serial 61"},
        {"crafted.xls", 0, 7, 0, Cell(), "embedded substream skipped"},
        {"crafted.xls", 1, 1, 1, Cell::fromNumber(2), "second sheet"},
    };
    // Each fixture is read once and kept, keyed by file name, because many cases share a file.
    QMap<QString, Workbook> books;
    for (const auto& c : cases) {
        const QString file = text(c.file);
        if (!books.contains(file)) books.insert(file, read(c.file));
        const Workbook& book = books[file];
        // Stops the test before the indexing below if the workbook has fewer sheets than the case
        // expects.
        ASSERT_LT(c.sheet, book.sheets.size()) << c.file;
        const Cell& got = book.sheets[c.sheet].cell(c.row, c.column);
        // Numbers and dates are compared by type and then within 1e-9. A serial from day(), such
        // as 14:20 as a fraction of a day, may differ in its last bits from the double stored in
        // the file. Texts, booleans, errors and empty cells must be exactly equal.
        if (c.expected.type() == rpr::xls::CellType::Date || c.expected.type() == rpr::xls::CellType::Number) {
            EXPECT_EQ(got.type(), c.expected.type()) << c.file << ' ' << c.what;
            EXPECT_NEAR(got.number(), c.expected.number(), 1e-9) << c.file << ' ' << c.what;
        } else {
            EXPECT_EQ(got, c.expected) << c.file << ' ' << c.what;
        }
    }
}

TEST(XlsReader, ColumnWidths) {
    const Workbook crafted = read("crafted.xls");
    // Widths are compared for the first sheet of crafted.xls as a whole list, including a zero
    // first entry.
    EXPECT_EQ(crafted.sheets[0].columnWidths(), (QList<double>{0, 15, 15}));
    const Workbook xlwt = read("xlwt.xls");
    // Guards the [0] index on the next line.
    ASSERT_FALSE(xlwt.sheets[0].columnWidths().isEmpty());
    EXPECT_EQ(xlwt.sheets[0].columnWidths()[0], 20);
}

TEST(XlsReader, DefinedNames) {
    // A scope of -1 marks a workbook-wide name; otherwise it is the sheet the name is local to.
    // Sheet and the four bounds are checked only for Range targets, so the zeros in other rows are
    // not used.
    const struct {
        const char* file;
        const char* name;
        int scope;
        Target target;
        int sheet, firstRow, firstColumn, lastRow, lastColumn;
    } cases[] = {
        {"writeexcel.xls", "Towary", -1, Target::Range, 0, 0, 0, 3, 4},
        {"writeexcel.xls", "Lokalna", 2, Target::Range, 2, 0, 0, 1, 1},
        {"writeexcel.xls", "Jedna", -1, Target::Range, 2, 1, 1, 1, 1},
        {"writeexcel.xls", "Kurs", -1, Target::Other, 0, 0, 0, 0, 0},
        {"crafted.xls", "Towary", -1, Target::Range, 0, 0, 0, 3, 2},
        {"crafted.xls", "Lokalna", 1, Target::Range, 1, 1, 1, 1, 1},
        {"crafted.xls", "Wartość", 0, Target::Range, 0, 5, 0, 6, 1},
        {"crafted.xls", "Obca", -1, Target::OtherWorkbook, 0, 0, 0, 0, 0},
        {"crafted.xls", "Usunieta", -1, Target::Deleted, 0, 0, 0, 0, 0},
        {"crafted.xls", "UsunietyArkusz", -1, Target::Deleted, 0, 0, 0, 0, 0},
        {"crafted.xls", "Stala", -1, Target::Other, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case reads its file again, and ASSERT_NE stops before a null name is dereferenced.
        const Workbook book = read(c.file);
        const DefinedName* n = book.name(text(c.name));
        ASSERT_NE(n, nullptr) << c.file << ' ' << c.name;
        EXPECT_EQ(n->scope, c.scope) << c.name;
        EXPECT_EQ(n->target, c.target) << c.name;
        if (c.target != Target::Range) continue;
        EXPECT_EQ(n->sheet, c.sheet) << c.name;
        EXPECT_EQ((QList<int>{n->firstRow, n->firstColumn, n->lastRow, n->lastColumn}),
                  (QList<int>{c.firstRow, c.firstColumn, c.lastRow, c.lastColumn}))
            << c.name;
    }
    // Both sheets have a local "Lokalna": Excel's lookup finds the first.
    int locals = 0;
    // The bool comparison adds 0 or 1, counting every defined name spelled exactly "Lokalna".
    for (const DefinedName& n : read("crafted.xls").names) locals += n.name == QLatin1String("Lokalna");
    EXPECT_EQ(locals, 2);
}

TEST(XlsReader, TableByName) {
    // The lowercase "towary" finds the name "Towary". The range's first row becomes the column
    // headers, so rows 0 to 3 give three table rows, and columns 0 to 4 give five columns.
    const rpr::xls::Table t = rpr::xls::readTable(fixture(QStringLiteral("writeexcel.xls")), QStringLiteral("towary"));
    EXPECT_EQ(t.columns, (QStringList{"KodTowaru", "Nazwa", "CenaKatalogowa", "Dostawa", "Uwagi"}));
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.value(0, t.columnIndex(QStringLiteral("KodTowaru"))), Cell::fromText(QStringLiteral("A-1")));
    EXPECT_EQ(t.value(0, 2), Cell::fromNumber(10.005));
    EXPECT_EQ(t.value(1, 3).type(), rpr::xls::CellType::Date);
    // Table row 2 is sheet row 3, which holds the 9000-character text.
    EXPECT_EQ(t.value(2, 1).text().size(), 9000);
    EXPECT_TRUE(t.value(2, 4).isEmpty());
    EXPECT_EQ(t.row(1).size(), 5);
    EXPECT_EQ(t.columnIndex(QStringLiteral("kodtowaru")), -1);  // column names keep their case

    // A sheet-local name; a number heads the one column.
    const rpr::xls::Table local = rpr::xls::readTable(read("crafted.xls"), QStringLiteral("Lokalna"));
    // crafted's Lokalna covers the single cell (1, 1) of the second sheet. That cell holds the
    // number 2, so it becomes the only header as "2" and leaves no data rows.
    EXPECT_EQ(local.columns, QStringList{"2"});
    EXPECT_EQ(local.rowCount(), 0);
}

TEST(XlsReader, WorkbookPastTheHeadersFatSectors) {
    // Written by xlwt at build time: over 7 MB, so its FAT sectors go on in DIFAT sectors.
    const Workbook book = rpr::xls::readWorkbook(QStringLiteral(RPR_XLWT_BIG));
    ASSERT_EQ(book.sheets.size(), 1);
    const rpr::xls::Sheet& s = book.sheets[0];
    EXPECT_EQ(s.name(), text("Duży"));
    EXPECT_EQ(s.rowCount(), 20000);
    // The last of 20000 rows, in column 6, checks that the reader reaches cells in sectors listed
    // past the header.
    EXPECT_EQ(s.cell(19999, 6), Cell::fromNumber(19999.5));
    EXPECT_EQ(s.cell(12345, 3), Cell::fromText(text("wiersz 12345 kolumna 3 ąę")));
}

TEST(XlsReader, RefusedWithAMessage) {
    // With a null name, the whole workbook is read through readWorkbook; otherwise the named table
    // is read through readTable.
    const struct {
        const char* file;
        const char* name;  // nullptr: the whole workbook
        const char* message;
    } cases[] = {
        {"text.xls", nullptr, "Plik nie jest skoroszytem programu Excel 97–2003 (.xls)."},
        {"new_format.xlsx", nullptr,
         "Plik jest skoroszytem w nowym formacie (.xlsx); zapisz go w Excelu jako „Skoroszyt programu Excel "
         "97–2003 (*.xls)”."},
        {"biff5.xls", nullptr,
         "Skoroszyt zapisano w formacie Excel 5.0/95; zapisz go jako „Skoroszyt programu Excel 97–2003 (*.xls)”."},
        {"encrypted.xls", nullptr,
         "Skoroszyt jest zaszyfrowany hasłem; zapisz go w Excelu bez hasła i spróbuj ponownie."},
        {"no_workbook.xls", nullptr, "Plik nie zawiera skoroszytu programu Excel."},
        {"crafted.xls", "Brak", "W skoroszycie nie ma nazwy „Brak”."},
        {"crafted.xls", "Obca", "Nazwa „Obca” wskazuje na inny skoroszyt."},
        {"crafted.xls", "Usunieta", "Nazwa „Usunieta” wskazuje na usunięty zakres komórek (#ADR!)."},
        {"crafted.xls", "UsunietyArkusz", "Nazwa „UsunietyArkusz” wskazuje na usunięty zakres komórek (#ADR!)."},
        {"crafted.xls", "Stala", "Nazwa „Stala” nie wskazuje zakresu komórek."},
    };
    for (const auto& c : cases) {
        try {
            const QString path = fixture(text(c.file));
            // Both calls are made only for their exception; the result is dropped.
            if (c.name) rpr::xls::readTable(path, text(c.name));
            else rpr::xls::readWorkbook(path);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << c.file << " was not refused";
        } catch (const XlsError& e) {
            // The message must match character for character, quotation marks and dashes included.
            EXPECT_EQ(e.text(), text(c.message)) << c.file;
        }
    }
    // Only the start of the message is checked, because its remainder depends on the path.
    try {
        rpr::xls::readWorkbook(fixture(QStringLiteral("brak.xls")));
        ADD_FAILURE() << "a missing file was read";
    } catch (const XlsError& e) {
        EXPECT_TRUE(e.text().startsWith(text("Nie można otworzyć skoroszytu „"))) << e.text().toStdString();
    }
}

}  // namespace
}  // namespace rpr::test::xls
