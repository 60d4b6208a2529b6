/*
 * Builds the data and the template the report benchmarks prepare and time. rejestr fills an opened
 * in-memory source with kRows rows of six columns, and tabela builds a one-page template whose
 * data band reads that source by the name "frDBDSKasy", so a caller must register the source under
 * that name. kolumna gives every cell the same 8 mm height and a 0.2 frame on all four sides, and
 * each band places its cells through it.
 */
#pragma once

// The table of registers that the report benchmarks print: 1,000 rows, about 30 pages, at
// scale 1 (RPR_BENCH_SKALA).
#include <QDate>
#include <memory>

#include "Skala.h"
#include "printouts/engine/Report.h"

namespace rpr::bench {

using namespace rpr::report;

// Computed once when statics are initialized, so a later change of RPR_BENCH_SKALA leaves it as it
// is: scale 2.5 gives 2500 rows, and scale 0.0001 gives 0, which is raised to 1.
inline const int kRows = WSkali(1000);

inline std::unique_ptr<MemoryDataSource> rejestr() {
    auto s = std::make_unique<MemoryDataSource>(QStringList{
        "NrUnikatowy", "NrSeryjny", "NazwaFirmy", "Miasto", "DataFiskalizacji", "Cena"});
    const QStringList miasta{"Kraków", "Łódź", "Gdańsk", "Wrocław", "Poznań", "Białystok"};
    for (int i = 0; i < kRows; ++i) {
        // Every seventh taxpayer has a name long enough to wrap onto a second line.
        const QString firma =
            i % 7 == 0
                ? QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe „Żuraw” spółka z o.o. nr %1")
                      .arg(i)
                : QStringLiteral("Sklep %1").arg(i);
        // For i = 5 this row is "ABC00000005", "SN-185", "Sklep 5", "Białystok", 6 January 2020
        // and 1250.75.
        s->addRow({QStringLiteral("ABC%1").arg(i, 8, 10, QLatin1Char('0')),
                   QStringLiteral("SN-%1").arg(i * 37), firma, miasta[i % miasta.size()],
                   QDate(2020, 1, 1).addDays(i), 1234.5 + i * 3.25});
    }
    s->open();
    return s;
}

inline TextObject kolumna(const QString& name, const QString& text, double left, double width) {
    TextObject t;
    t.name = name;
    t.text = text;
    t.left = left;
    t.width = width;
    t.height = 8;
    t.frame = Frame{true, true, true, true, 0.2, QColor(Qt::black)};
    return t;
}

inline Template tabela(bool totalPages) {
    Page p;
    Band naglowek;
    naglowek.kind = BandKind::PageHeader;
    naglowek.name = "Naglowek";
    naglowek.height = 10;
    naglowek.objects.emplace_back(kolumna("Tytul", "Tabela kas prosta", 0, 190));
    p.pageHeader = naglowek;

    // The six cells sit edge to edge, 12 + 28 + 25 + 70 + 25 + 30 = 190 mm, the width of the page
    // header's title.
    DataBand d;
    d.band.name = "Kasy";
    d.band.height = 8;
    d.band.stretch = true;
    d.source = "frDBDSKasy";
    d.band.objects.emplace_back(kolumna("Lp", "[LINE()]", 0, 12));
    d.band.objects.emplace_back(kolumna("Nr", "[frDBDSKasy.NrUnikatowy]", 12, 28));
    d.band.objects.emplace_back(kolumna("Seryjny", "[frDBDSKasy.NrSeryjny]", 40, 25));
    TextObject firma = kolumna("Firma", "[frDBDSKasy.NazwaFirmy], [frDBDSKasy.Miasto]", 65, 70);
    // Only this cell grows with its text. Date and price are set to the band's height, so their
    // frames match a row that wraps.
    firma.stretch = ObjectStretch::Grow;
    d.band.objects.emplace_back(firma);
    TextObject data = kolumna("Data", "[frDBDSKasy.DataFiskalizacji]", 135, 25);
    data.format = DisplayFormat{FormatKind::Date, "dd.MM.yyyy"};
    data.stretch = ObjectStretch::ToBand;
    d.band.objects.emplace_back(data);
    TextObject cena = kolumna("Cena", "[frDBDSKasy.Cena]", 160, 30);
    cena.format = DisplayFormat{FormatKind::Number, "#,##0.00"};
    cena.align = HAlign::Right;
    cena.stretch = ObjectStretch::ToBand;
    d.band.objects.emplace_back(cena);
    Band kolumny;
    kolumny.kind = BandKind::DataHeader;
    kolumny.name = "Kolumny";
    kolumny.height = 8;
    kolumny.repeat = true;
    kolumny.objects.emplace_back(kolumna("KLp", "Lp.", 0, 12));
    kolumny.objects.emplace_back(kolumna("KNr", "Nr unikatowy", 12, 28));
    d.header = kolumny;
    Band razem;
    razem.kind = BandKind::DataFooter;
    razem.name = "Razem";
    razem.height = 8;
    // Starts at 100 mm and is 90 mm wide, so its right edge lines up with the price column's at
    // 190 mm.
    TextObject suma = kolumna("Suma", "Razem: [SUM(frDBDSKasy.Cena)]", 100, 90);
    suma.format = DisplayFormat{FormatKind::Number, "#,##0.00 zł"};
    razem.objects.emplace_back(suma);
    d.footer = razem;
    p.data.push_back(d);

    Band stopka;
    stopka.kind = BandKind::PageFooter;
    stopka.name = "Stopka";
    stopka.height = 8;
    stopka.objects.emplace_back(kolumna(
        "Strona", totalPages ? "Strona [PAGE()] z [TOTALPAGES()]" : "Strona [PAGE()]", 140, 50));
    p.pageFooter = stopka;
    Template t;
    t.pages.push_back(p);
    return t;
}

}  // namespace rpr::bench
