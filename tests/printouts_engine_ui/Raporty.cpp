/*
 * Shared test helpers: scripted print dialogs that answer from queues, and RaportKas, a one-page
 * till report over an in-memory data source. SkryptowaneDialogiDruku installs itself when built
 * and restores the previously installed dialogs when destroyed. Objects of it must therefore end
 * in reverse order of creation. RaportKas fills and opens its data, then registers it and sets the
 * template.
 */
#include "Raporty.h"

#include <gtest/gtest.h>

namespace rpr::test {

using namespace rpr::report;

// setPrintDialogs returns the dialogs it replaces, kept to restore in the destructor.
SkryptowaneDialogiDruku::SkryptowaneDialogiDruku() : poprzednie_(setPrintDialogs(this)) {}

SkryptowaneDialogiDruku::~SkryptowaneDialogiDruku() {
    setPrintDialogs(poprzednie_);
}

// Counts the call and records the page count offered, then answers with the next queued callback,
// which may also set the printer's range or copies. An empty queue fails the test and cancels.
bool SkryptowaneDialogiDruku::askPrinter(QPrinter& printer, int pageCount, QWidget*) {
    ++pytaniaODrukarke;
    stronWDialogu = pageCount;
    if (drukarki.empty()) {
        ADD_FAILURE() << "unexpected print dialog";
        return false;
    }
    // Moved out before pop_front so the callback is still valid when called.
    auto odpowiedz = std::move(drukarki.front());
    drukarki.pop_front();
    return odpowiedz(printer);
}

bool SkryptowaneDialogiDruku::askPageSetup(PageSettings& settings, const QString&, QWidget*) {
    if (ustawienia.empty()) {
        ADD_FAILURE() << "unexpected page set-up dialog";
        return false;
    }
    // A queued nullopt means cancel; otherwise the queued settings replace the caller's and true
    // is returned.
    const auto odpowiedz = ustawienia.front();
    ustawienia.pop_front();
    if (!odpowiedz) return false;
    settings = *odpowiedz;
    return true;
}

namespace {

// An 8 mm tall text object, the data band's row height, framed on all four sides in black.
TextObject tekst(const QString& nazwa, const QString& t, double left, double width) {
    TextObject o;
    o.name = nazwa;
    o.text = t;
    o.left = left;
    o.width = width;
    o.height = 8;
    o.frame = Frame{true, true, true, true, 0.2, QColor(Qt::black)};
    return o;
}

}  // namespace

RaportKas::RaportKas(int wiersze)
    : dane(std::make_unique<MemoryDataSource>(QStringList{"Nr", "Firma", "Cena"})) {
    // Rows count from 1. Nr is zero-padded to four digits (Kasa 0001), every third row gets Żółw
    // Sp. z o.o., and Cena is 100 + 2.5 i, so row 1 costs 102.5.
    for (int i = 1; i <= wiersze; ++i)
        dane->addRow({QStringLiteral("Kasa %1").arg(i, 4, 10, QLatin1Char('0')),
                      i % 3 == 0 ? QStringLiteral("Żółw Sp. z o.o.") : QStringLiteral("Łoś i syn"),
                      100.0 + i * 2.5});
    dane->open();
    Page p;  // A4, 10 mm margins: 277 mm for a 10 mm header, 8 mm footer and 32 rows of 8 mm
    Band naglowek;
    naglowek.kind = BandKind::PageHeader;
    naglowek.name = "Naglowek";
    naglowek.height = 10;
    TextObject tytul = tekst("Tytul", "Tabela kas", 0, 190);
    tytul.frame = {};
    tytul.font.bold = true;
    tytul.font.size = 14;
    naglowek.objects.emplace_back(tytul);
    p.pageHeader = naglowek;
    DataBand d;
    d.band.name = "Kasy";
    d.band.height = 8;
    d.source = "frDBDSKasy";
    d.band.objects.emplace_back(tekst("Nr", "[frDBDSKasy.Nr]", 0, 40));
    d.band.objects.emplace_back(tekst("Firma", "[frDBDSKasy.Firma]", 40, 100));
    TextObject cena = tekst("Cena", "[frDBDSKasy.Cena]", 140, 50);
    cena.format = DisplayFormat{FormatKind::Number, "#,##0.00 zł"};
    cena.align = HAlign::Right;
    d.band.objects.emplace_back(cena);
    p.data.push_back(d);
    Band stopka;
    stopka.kind = BandKind::PageFooter;
    stopka.name = "Stopka";
    stopka.height = 8;
    TextObject strona = tekst("Strona", "Strona [PAGE()] z [TOTALPAGES()]", 140, 50);
    strona.frame = {};
    strona.align = HAlign::Right;
    stopka.objects.emplace_back(strona);
    p.pageFooter = stopka;
    Template t;
    t.pages.push_back(p);
    // The report receives only a raw pointer; dane keeps ownership.
    raport.addDataSource(QStringLiteral("frDBDSKasy"), dane.get());
    raport.setTemplate(t);
    // The hook captures this, so it must not run after RaportKas is gone; it counts prints handed
    // to the printer.
    raport.setAfterPrint([this] { ++przekazaneDoDrukarki; });
}

}  // namespace rpr::test
