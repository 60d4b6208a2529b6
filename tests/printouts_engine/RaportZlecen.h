/*
 * Builds the report in code and prepares it. A FixtureDb query over zlec_kasy, ordered by Id, is
 * wrapped in a DataSetSource and registered as "frDSZlecenia", which is the name used by the data
 * band's source and by its field references. The page has a header band with the logo and title, a
 * data band that starts a new page for each row, and a footer with the page counters. prepare()
 * runs while the database, data set and source, all locals here, still exist; only the prepared
 * pages are moved out.
 */
#pragma once

// The two-page report that the export tests write: orders from the fixture database, one per
// page, with a logo, Polish letters, amounts and "Strona n z N" in the page footer.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "Obiekty.h"
#include "core/db/DataSet.h"
#include "printouts/engine/DataSetSource.h"
#include "printouts/engine/Report.h"
#include "support/FixtureDb.h"

namespace rpr::test {

// Encodes as PNG a 60 x 30 pixel white image whose left half is a red 30 x 30 square, so the 2 : 1
// picture matches the 40 x 20 mm logo box.
inline QByteArray logoPng() {
    QImage img(60, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(0, 0, 30, 30, QColor(200, 0, 0));
    p.end();
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

inline report::PreparedReport raportZlecen() {
    using namespace report;
    FixtureDb db;
    db::DataSet zlecenia;
    zlecenia.setConnection(&db.conn());
    zlecenia.setCommandText(QStringLiteral("SELECT * FROM zlec_kasy ORDER BY Id"));
    DataSetSource zr(&zlecenia);

    Page p;
    Band naglowek;
    naglowek.kind = BandKind::PageHeader;
    naglowek.name = "Naglowek";
    naglowek.height = 25;
    PictureObject logo;
    logo.name = "Logo";
    logo.left = 150;
    logo.width = 40;
    logo.height = 20;
    logo.data = logoPng();
    naglowek.objects.emplace_back(logo);
    naglowek.objects.emplace_back(
        tekst("Tytul", "Zlecenie serwisowe — zażółć gęślą jaźń ŻÓŁW", 0, 0, 140, 6));
    p.pageHeader = naglowek;
    DataBand d;
    d.band.name = "Zlecenia";
    d.band.height = 8;
    d.source = "frDSZlecenia";
    d.newPagePerRow = true;
    d.band.objects.emplace_back(tekst("Opis", "[frDSZlecenia.Opis]", 0, 0, 100, 6));
    TextObject kwota = tekst("Kwota", "[frDSZlecenia.Kwota]", 140, 0, 50, 6);
    kwota.format = DisplayFormat{FormatKind::Number, "#,##0.00 zł"};
    kwota.align = HAlign::Right;
    kwota.frame = Frame{true, true, true, true, 0.2, QColor(Qt::black)};
    d.band.objects.emplace_back(kwota);
    p.data.push_back(d);
    Band stopka;
    stopka.kind = BandKind::PageFooter;
    stopka.name = "Stopka";
    stopka.height = 8;
    stopka.objects.emplace_back(tekst("Strona", "Strona [PAGE()] z [TOTALPAGES()]", 0, 0, 190, 6));
    p.pageFooter = stopka;
    Template t;
    t.pages.push_back(p);
    Report r;
    r.addDataSource(QStringLiteral("frDSZlecenia"), &zr);
    r.setTemplate(t);
    PrepareResult wynik = r.prepare();
    EXPECT_TRUE(wynik.ok) << wynik.error.toStdString();
    // With newPagePerRow set, two pages means two rows came from the query.
    EXPECT_EQ(wynik.report.pages.size(), 2u);
    return std::move(wynik.report);
}

}  // namespace rpr::test
