/*
 * Checks the TdmKSBazy queries against the export fixture from test::BazaEksportu. The constructor
 * adds rows to that fixture: one more register, an installation site, technician assignments,
 * location-change history and module replacements. Each test first calls UstawParametry with an id
 * and two bounds, and only then opens queries. The tests check row counts, field names, formatted
 * address and technician strings, and which history and assignment rows pass the filters. The last
 * test checks that the global dmKSBazy pointer follows the most recently built instance and is
 * nulled when that instance is deleted.
 */
#include <gtest/gtest.h>

#include "BazaEksportu.h"
#include "exchange/eksport/KSBazy.h"

using namespace rpr;

namespace {

// Converts UTF-8 literals to QString, so expected values with Polish letters compare equal to the
// field values.
QString U(const char* t) {
    return QString::fromUtf8(t);
}

class KSBazyTest : public test::BazaEksportu {
protected:
    // In sks_SerwKas, some assignments are still open (striking-off date NULL or 0) and one is
    // struck off (45351). Each tHistMI and WymModulow row has a DoKS flag of 1 or 0, so the tests
    // can see which rows reach the book.
    KSBazyTest() {
        con().executeScript(QStringLiteral(
            "UPDATE kasy SET NrEwidencyjny = 'E-1', tKasyGodzInstal = 0.5 WHERE Id = 1;"
            "INSERT INTO kasy (Id, NrUnikatowy, ProducentID, RodzajKasyID, PodatnikID, "
            "MInstalacjiID, "
            "  tKasyDataInstal, IReparantID) VALUES (6, 'ABC00000006', 1, 1, 1, 2, 45352, 2);"
            "INSERT INTO TMInstal (Id, FirmaID, Nazwa, Ulica, NrDomu, NrLokalu, KodPocztowy, "
            "Miasto) "
            "  VALUES (2, 1, 'Kiosk', 'Rynek', '3', '4a', '00-950', 'Warszawa');"
            "INSERT INTO sks_SerwKas (ID, sksKasaID, sksReparantID, sksImie, sksNazwisko, "
            "  sksDataPrzydzielenia, sksDataSkreslenia) VALUES (1, 1, 1, 'Jan', 'Nowak', 45350, "
            "NULL),"
            "  (2, 1, 2, 'Ewa', 'Lis', 45350, 45351), (3, 3, 2, 'Ewa', 'Lis', 45352, 0),"
            "  (4, 4, 1, 'Jan', 'Nowak', 45350, NULL);"
            "INSERT INTO tHistMI (tHistMIID, tHistMIKasaID, tHistMIDataZmiany, tHistMIDoKS, "
            "tHistMINotaKS) "
            "  VALUES (1, 1, 45358, 1, 'Przeniesienie'), (2, 1, 45353, 0, 'Bez książki'),"
            "  (3, 4, 45353, 1, 'Cudza kasa');"
            "INSERT INTO WymModulow (KasaID, DataFiskalizacji, tWymModuluDoKS, tWymModuluNotaKS) "
            "  VALUES (1, 45354, 1, 'Wymiana pamięci'), (1, 45355, 0, 'Nie do książki');"
            "UPDATE TSerwisy SET KodPocztowy = '90-002', Telefon1 = '42 123';"));
    }
    TdmKSBazy ks;
};

TEST_F(KSBazyTest, ZapytaniaOtwierajaSieZPolami) {
    // Every test sets the parameters to 1, 45300 and 45400 before opening any query.
    ks.UstawParametry(1, 45300, 45400);
    // The objectName in the message tells which of the six queries failed to open.
    for (db::DataSet* z : {ks.fdqKsiazka, ks.fdqZlec2Transferu, ks.fdqPrzeglDTransf,
                           ks.fqSerwis2Kasy, ks.fqInneWym, ks.fqLegitymacje}) {
        z->open();
        EXPECT_TRUE(z->active()) << z->objectName().toStdString();
    }
    // The two rows are the registers ABC00000001 and ABC00000006, which the next test locates one
    // by one.
    EXPECT_EQ(ks.fdqKsiazka->recordCount(), 2);
    EXPECT_EQ(ks.fdqZlec2Transferu->recordCount(), 2);  // two cards of the technician
    EXPECT_EQ(ks.fdqPrzeglDTransf->recordCount(), 2);
    EXPECT_EQ(ks.fqLegitymacje->recordCount(), 2);
    for (const char* pole :
         {"zlNrUnikatowy", "fFirma", "miNazwa", "NrLegitymacji", "nr_rok", "tZlecParagStart"})
        EXPECT_NE(ks.fdqZlec2Transferu->findField(QString::fromLatin1(pole)), nullptr) << pole;
    for (const char* pole : {"hpDataWykonania", "srReparant", "ktNazwa", "lgNr", "lgIDOsoby"})
        EXPECT_NE(ks.fdqPrzeglDTransf->findField(QString::fromLatin1(pole)), nullptr) << pole;
    // locate must succeed first, because fieldByName reads the current row. nr_rok then joins that
    // number and a year, as in "1/2024".
    ASSERT_TRUE(ks.fdqZlec2Transferu->locate(QStringLiteral("nr"), 1));
    EXPECT_EQ(ks.fdqZlec2Transferu->fieldByName(QStringLiteral("nr_rok")).asString(),
              QStringLiteral("1/2024"));
    // fAdres joins the company name, "street number/flat" and "postcode city" with CR LF.
    EXPECT_EQ(ks.fdqZlec2Transferu->fieldByName(QStringLiteral("fAdres")).asString(),
              U("Żółta Sp. z o.o.\r\nPiotrkowska 5/2\r\n90-001 Łódź"));
    // This checks the field's display label, not its value.
    EXPECT_EQ(ks.fdqKsiazka->fieldByName(QStringLiteral("kGodzInstal")).label(),
              U("Godz. instal."));
}

TEST_F(KSBazyTest, AdresyILegitymacje) {
    ks.UstawParametry(1, 45300, 45400);
    ks.fqLegitymacje->open();
    ks.fdqKsiazka->open();
    const struct {
        const char* kasa;
        const char* miAdres;
        const char* reparant;
    } przypadki[] = {
        {"ABC00000001", "Sklep\r\nZgierska 7\r\n91-002 Łódź", "Jan Nowak A-1"},
        // The technician holds only another manufacturer's card.
        {"ABC00000006", "Kiosk\r\nRynek 3/4a\r\n00-950 Warszawa", "Ewa Lis "},
    };
    // The site address is built the same way as fAdres. For register 6, street 'Rynek', house '3'
    // and flat '4a' give "Rynek 3/4a". The technician field is the first and last name, a blank,
    // and the card number. With no matching card, the value ends in the blank.
    for (const auto& p : przypadki) {
        ASSERT_TRUE(ks.fdqKsiazka->locate(QStringLiteral("kNrUnikatowy"), U(p.kasa)));
        EXPECT_EQ(ks.fdqKsiazka->fieldByName(QStringLiteral("miAdres")).asString(), U(p.miAdres));
        EXPECT_EQ(ks.fdqKsiazka->fieldByName(QStringLiteral("rprReparnt_nrLeg")).asString(),
                  U(p.reparant));
        // The company address is the same for every register.
        EXPECT_EQ(ks.fdqKsiazka->fieldByName(QStringLiteral("fAdres")).asString(),
                  U("Żółta Sp. z o.o.\r\nPiotrkowska 5/2\r\n90-001 Łódź"));
    }
}

TEST_F(KSBazyTest, ZmianySerwisanciIAdresSerwisu) {
    ks.UstawParametry(1, 45300, 45400);
    ks.fqInneWym->open();
    QStringList zmiany;
    for (ks.fqInneWym->first(); !ks.fqInneWym->eof(); ks.fqInneWym->next())
        zmiany << ks.fqInneWym->fieldByName(QStringLiteral("NotaKS")).asString();
    // Register 1's rows with DoKS = 0 are left out. So is the tHistMI row of register 4. The
    // module replacement dated 45354 comes before the move dated 45358.
    EXPECT_EQ(zmiany, (QStringList{U("Wymiana pamięci"), U("Przeniesienie")}));

    // Struck off and another manufacturer's are not listed; a striking-off date of 0 is none.
    ks.fqSerwis2Kasy->open();
    QStringList serwisanci;
    // Each entry is "technician@unique number", so the sorted list can be compared as a whole.
    for (ks.fqSerwis2Kasy->first(); !ks.fqSerwis2Kasy->eof(); ks.fqSerwis2Kasy->next())
        serwisanci << ks.fqSerwis2Kasy->fieldByName(QStringLiteral("sksReparant")).asString() +
                          QLatin1Char('@') +
                          ks.fqSerwis2Kasy->fieldByName(QStringLiteral("kNrUnikatowy")).asString();
    // Sorted, because the query's row order is not asserted.
    serwisanci.sort();
    // Trace of the sks_SerwKas rows: row 1 (open) is listed, row 2 (struck off) is not, row 3
    // (date 0) is listed, and row 4 for register 4 is not.
    EXPECT_EQ(serwisanci, (QStringList{U("Ewa Lis@ABC00000003"), U("Jan Nowak@ABC00000001")}));

    // Refreshes the dataset after the fixture's UPDATE of TSerwisy (postcode and phone), before
    // fuAdresRpr is called.
    dmGlBaza->fdqSerwis->requery();

    const QString bez = ks.fuAdresRpr(false);
    EXPECT_FALSE(bez.isEmpty());
    EXPECT_FALSE(bez.endsWith(QStringLiteral("42 123")));
    // Passing true appends CR LF and the phone "42 123" to the address without phone.
    EXPECT_EQ(ks.fuAdresRpr(true), bez + QStringLiteral("\r\n42 123"));
}

TEST_F(KSBazyTest, GlobalnaInstancja) {
    // After the second instance is deleted, the pointer is nullptr rather than the older instance.
    EXPECT_EQ(dmKSBazy, &ks);
    {
        auto* drugi = new TdmKSBazy;
        EXPECT_EQ(dmKSBazy, drugi);
        delete drugi;
    }
    EXPECT_EQ(dmKSBazy, nullptr);
}

}  // namespace
