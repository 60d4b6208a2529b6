/*
 * Tests the module's dataset rules: defaults on insert, random keys drawn again when taken, the
 * next inspection date computed on post, goods filling order items, calculated addresses, prices
 * and day counts, shown texts, read-out protocol tax and lines, deletes that take dependent rows,
 * place-code generation, unique device kind names, and data sources that cancel edits they may not
 * save. RegulyTest builds the module on first use through m(), after the constructors have set
 * rights, edition and any windows. Checks made through inne() read the database rather than the
 * module's datasets, which shows what has been written.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <deque>

#include "BazaModulu.h"
#include "OknoTestowe.h"
#include "core/Edycja.h"
#include "core/Uprawnienia.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"

using namespace rpr;
using rpr::db::DataSet;
using rpr::test::OknoTestowe;

namespace {

// Reads the UTF-8 literals used for Polish texts.
QString U(const char* tekst) {
    return QString::fromUtf8(tekst);
}

// Turns a calendar date into the serial day number stored in date fields.
double Serial(int r, int m, int d) {
    return db::DoSerialu(QDate(r, m, d));
}

class RegulyTest : public test::ModulBazyTest {
protected:
    RegulyTest() {
        PrawaUzytkownika.CanInsert = PrawaUzytkownika.CanEdit = PrawaUzytkownika.CanPrint = true;
        UstawEdycje(Edycja::Zave());
    }
    // Edition is set through a global call, so it is put back to Zave to keep a test that switches
    // to Standard from changing later ones.
    ~RegulyTest() override { UstawEdycje(Edycja::Zave()); }

    // Builds the module the first time it is asked for, so a test can set hooks such as
    // LosowanieID before any dataset opens.
    TModul_bazy& m() {
        if (!modul_) modul_ = utworzModul();
        return *modul_;
    }
    void sql(const QString& s) { m().ADOConReparant.executeScript(s); }
    // Reads one value through the module's connection.
    QVariant wynik(const QString& s) { return m().ADOConReparant.scalar(s); }
    db::Field& pole(DataSet* ds, const char* nazwa) {
        return ds->fieldByName(QString::fromLatin1(nazwa));
    }
    // Register 1 current, with its read-out protocol and lines.
    void protokolKasy1() {
        // Register 1 is made current, and the protocol datasets follow it.
        m().OtworzBazy({m().ADSKasy, m().ADSProtOdczytu, m().ADSProtOdSzczeg});
        ASSERT_TRUE(m().ADSKasy->locate(QStringLiteral("Id"), 1));
    }
    // Every order of the year, open and finished.
    void otworzZlecenia() {
        m().ADSZlecKas->setParameter(QStringLiteral("Status2"), 1);
        m().OtworzBazy({m().ADSZlecKas});
    }

private:
    std::unique_ptr<TModul_bazy> modul_;
};

// --- New records ------------------------------------------------------------------------------

TEST_F(RegulyTest, NoweRekordyDostajaWartosciDomyslne) {
    // The preferences window supplies an inspection period of 12 and VAT 8 to new registers and
    // goods.
    auto preferencje = std::make_unique<OknoTestowe>(OknoListy::FormPreferencje);
    preferencje->wartosci = {{QStringLiteral("JvSpECoIlePrzegladEdit"), 12},
                             {QStringLiteral("JvDBLookupComboVatEdit"), 8}};
    auto& mb = m();
    mb.OtworzBazy({mb.ADSKasy, mb.ADSFirmyAll, mb.ADSMInstalF, mb.ADSTypKasyAll, mb.ADSTowary,
                   mb.ADSZlecKas, mb.ADSPozDZlec, mb.ADSLogZlKas, mb.ADSWymMod, mb.ADSHPrzegl});
    ASSERT_TRUE(mb.ADSKasy->locate(QStringLiteral("Id"), 1));
    // Today's date as the fixture sets it, at midnight, is the expected insert date for order
    // items and log entries.
    const QVariant dzis = QDateTime(QDate(2026, 3, 16), QTime(0, 0));
    const struct {
        DataSet* zbior;
        const char* pole;
        QVariant wartosc;
    } przypadki[] = {
        {mb.ADSKasy, "Status", 1},
        {mb.ADSKasy, "CoIlePrzeglad", 12},
        {mb.ADSFirmyAll, "Kraj", QStringLiteral("POLSKA")},
        {mb.ADSFirmyAll, "tFirmyPocztaZaKodem", true},
        {mb.ADSMInstalF, "tMInstalPocztaZaKodem", true},
        {mb.ADSTypKasyAll, "IloscRaportow", 1855},
        {mb.ADSTowary, "VatID", 8},
        {mb.ADSPozDZlec, "newIDZlecenia", 1001},
        {mb.ADSPozDZlec, "DataWpisania", dzis},
        {mb.ADSLogZlKas, "DataWyst", dzis},
        {mb.ADSWymMod, "KasaID", 1},
        {mb.ADSWymMod, "tWymModuluDoKS", false},
        {mb.ADSHPrzegl, "tHistPrzeglRodzaj", 0},
        {mb.ADSHPrzegl, "tHistPrzeglStanKasy", U("Urządzenie działa prawidłowo")},
        {mb.ADSHPrzegl, "hpNrUnikatowy", QStringLiteral("BCA12345678")},
        {mb.ADSHPrzegl, "hpNrSeryjny", QStringLiteral("S-1")},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.zbior->objectName().toStdString() + "." + p.pole);
        // Each value is compared as text so an int, double or bool default matches the table
        // entry, and the insert is cancelled to leave the dataset browsing.
        p.zbior->insert();
        EXPECT_EQ(pole(p.zbior, p.pole).value().toString(), p.wartosc.toString());
        p.zbior->cancel();
    }

    // Without the preferences window nothing comes from it.
    preferencje.reset();
    for (DataSet* z : {static_cast<DataSet*>(mb.ADSKasy), static_cast<DataSet*>(mb.ADSTowary)}) {
        z->insert();
        EXPECT_TRUE(pole(z, z == mb.ADSKasy ? "CoIlePrzeglad" : "VatID").isNull());
        z->cancel();
    }
}

TEST_F(RegulyTest, NowyProtokolMaMiejsceSerwisuIDzisiejszaDate) {
    // Every drawn key is 4242, so newID can be checked exactly.
    m().LosowanieID = [] { return 4242; };
    protokolKasy1();
    m().ADSProtOdczytu->insert();
    // The place comes from the service data and the date is today.
    EXPECT_EQ(pole(m().ADSProtOdczytu, "Miejsce").asString(), QStringLiteral("Warszawa"));
    EXPECT_EQ(pole(m().ADSProtOdczytu, "DataSporzadzenia").asDate(), QDate(2026, 3, 16));
    EXPECT_EQ(pole(m().ADSProtOdczytu, "newID").asInteger(), 4242);
}

// A new firm's type comes from the manufacturers list: nothing without the window or while the
// list is unfiltered, the type named in the filter when filtered, SERWIS when the window's
// ActionProducenci is off.
TEST_F(RegulyTest, TypNowejFirmyIdzieZaPrzyciskiemListyProducentow) {
    m().OtworzBazy({m().ADSProducent});
    auto typ = [&] {
        m().ADSProducent->insert();
        const QString t = pole(m().ADSProducent, "Typ").asString();
        m().ADSProducent->cancel();
        return t;
    };
    EXPECT_EQ(typ(), QString());  // no manufacturers window
    OknoTestowe lista(OknoListy::FormProducenci);
    lista.wartosci[QStringLiteral("ActionProducenci")] = true;
    EXPECT_EQ(typ(), QString());  // not filtered
    m().ADSProducent->setFilter(QStringLiteral("Typ = 'PRODUCENT/IMPORTER'"));
    m().ADSProducent->setFiltered(true);
    EXPECT_EQ(typ(), QStringLiteral("PRODUCENT/IMPORTER"));
    lista.wartosci[QStringLiteral("ActionProducenci")] = false;
    EXPECT_EQ(typ(), QStringLiteral("SERWIS"));
}

// A key already in the table is drawn again; the one written is the one found free.
TEST_F(RegulyTest, KluczZleceniaLosowanyPonownieGdyZajety) {
    // 1001 and 1002 are the fixture orders' keys, so both are drawn again and 777 is the one used.
    std::deque<int> losowania{1001, 1002, 777};
    m().LosowanieID = [&] {
        const int v = losowania.front();
        losowania.pop_front();
        return v;
    };
    otworzZlecenia();
    m().ADSZlecKas->insert();
    // The queue is empty, so exactly three keys were drawn.
    EXPECT_TRUE(losowania.empty());
    EXPECT_EQ(pole(m().ADSZlecKas, "newID").asInteger(), 777);
    pole(m().ADSZlecKas, "nr").setAsInteger(3);
    m().ADSZlecKas->post();
    // updateBatch writes the cached insert, which inne() then reads.
    m().ADSZlecKas->updateBatch();
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT nr FROM zlec_kasy WHERE newID = 777")).toInt(),
              3);

    // 5001 is taken by the fixture's protocol, so 31 is drawn next.
    losowania = {5001, 31};
    protokolKasy1();
    m().ADSProtOdczytu->insert();
    EXPECT_EQ(pole(m().ADSProtOdczytu, "newID").asInteger(), 31);
}

// Two orders never share a key, whoever writes it.
TEST_F(RegulyTest, KluczZleceniaIProtokoluJestUnikalny) {
    // Each table rejects a second row with an existing newID, while any number of null keys may
    // coexist.
    for (const char* tabela : {"zlec_kasy", "TProtokolOdczytu"}) {
        SCOPED_TRACE(tabela);
        const QString t = QString::fromLatin1(tabela);
        EXPECT_THROW(
            inne().execute(
                QStringLiteral("INSERT INTO %1 (newID) SELECT newID FROM %1 LIMIT 1").arg(t)),
            db::BladBazy);
        inne().execute(QStringLiteral("INSERT INTO %1 (newID) VALUES (NULL), (NULL)").arg(t));
    }
}

// --- Values derived before saving ----------------------------------------------------------

TEST_F(RegulyTest, NastepnyPrzegladKasyWMiesiacachKalendarzowych) {
    // A date set before each post; finding it unchanged means the rule did not apply.
    const double znacznik = Serial(2030, 1, 1);
    const struct {
        double ostatni;  // 0: no date
        QVariant coIle;
        int status;
        double nastepny;  // the marker: unchanged
    } przypadki[] = {
        {Serial(2025, 1, 31), 1, 1, Serial(2025, 2, 28)},
        {Serial(2024, 1, 31), 1, 1, Serial(2024, 2, 29)},
        {Serial(2025, 8, 31), 13, 1, Serial(2026, 9, 30)},
        {Serial(2025, 3, 15), 24, 1, Serial(2027, 3, 15)},
        {Serial(2025, 3, 15), 24, 2, znacznik},
        {Serial(2025, 3, 15), QVariant(), 1, znacznik},
        {0, 12, 1, znacznik},
    };
    m().OtworzBazy({m().ADSKasy});
    for (const auto& p : przypadki) {
        // Serial 0 is 1899-12-30, so the trace prints the last inspection as a date.
        SCOPED_TRACE(
            QDate(1899, 12, 30).addDays(static_cast<qint64>(p.ostatni)).toString().toStdString());
        ASSERT_TRUE(m().ADSKasy->locate(QStringLiteral("Id"), 1));
        m().ADSKasy->edit();
        pole(m().ADSKasy, "DataOstPrzegladu").setValue(p.ostatni);
        pole(m().ADSKasy, "CoIlePrzeglad").setValue(p.coIle);
        pole(m().ADSKasy, "Status").setAsInteger(p.status);
        // The marker is set last, so any change comes from the post.
        pole(m().ADSKasy, "DataNastPrzegladu").setValue(znacznik);
        m().ADSKasy->post();
        EXPECT_EQ(
            wynik(QStringLiteral("SELECT DataNastPrzegladu FROM kasy WHERE Id = 1")).toDouble(),
            p.nastepny);
    }
}

// The same rule in the other datasets; the device rule only in the ZAVE edition.
TEST_F(RegulyTest, NastepnyPrzegladWInnychZbiorach) {
    const struct {
        const char* zbior;
        const char* ostatni;
        const char* coIle;
        const char* nastepny;
        const char* tabela;
        bool zave;
    } przypadki[] = {
        {"ADSKasyF", "DataOstPrzegladu", "CoIlePrzeglad", "DataNastPrzegladu", "kasy", true},
        {"ADSHPrzegl", "DataWykonania", "NaIleMiesiecy", "DataNastepnego", "HistPrzegladow", true},
        {"ADSHPrzUrzadzen", "DataWykonania", "NaIleMiesiecy", "DataNastepnego",
         "HistPrzeglUrzadzen", true},
        {"ADSUrzadzenia", "DataOstPrzeglad", "CoIlePrzeglad", "DataNastPrzegl", "TUrzadzenia",
         true},
        {"ADSUrzadzenia", "DataOstPrzeglad", "CoIlePrzeglad", "DataNastPrzegl", "TUrzadzenia",
         false},
    };
    auto& mb = m();
    mb.OtworzBazy({mb.ADSKasy, mb.ADSFirmyAll, mb.ADSKasyF, mb.ADSHPrzegl, mb.ADSUrzadzenia,
                   mb.ADSHPrzUrzadzen});
    ASSERT_TRUE(mb.ADSKasy->locate(QStringLiteral("Id"), 1));
    ASSERT_TRUE(mb.ADSFirmyAll->locate(QStringLiteral("Id"), 1));
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.zbior) + (p.zave ? " ZAVE" : " Standard"));
        UstawEdycje(p.zave ? Edycja::Zave() : Edycja::Standard());
        // Finds the module's dataset by its object name.
        DataSet* ds = mb.zbior(QString::fromLatin1(p.zbior));
        ds->first();
        // The first field is the row key, used below as rowid to read the stored row.
        const QVariant id = ds->field(0).rawValue();
        ds->edit();
        pole(ds, p.ostatni).setValue(Serial(2025, 1, 31));
        pole(ds, p.coIle).setAsInteger(1);
        // The next date starts null, so in Standard a null result shows the device rule did not
        // run.
        pole(ds, p.nastepny).clear();
        ds->post();
        const QVariant zapisany = wynik(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = %3")
                                            .arg(QString::fromLatin1(p.nastepny),
                                                 QString::fromLatin1(p.tabela), id.toString()));
        if (p.zave)
            EXPECT_EQ(zapisany.toDouble(), Serial(2025, 2, 28));
        else
            EXPECT_TRUE(zapisany.isNull());
    }
}

// Choosing goods in an item copies the goods' code, name, net price, VAT id and VAT rate into it.
TEST_F(RegulyTest, WyborTowaruWypelniaPozycje) {
    m().OtworzBazy({m().ADSZlecKas, m().ADSPozDZlec});
    // Edits the fixture's first item, which holds goods code P1.
    m().ADSPozDZlec->edit();
    pole(m().ADSPozDZlec, "IDTowaru").setAsInteger(99);  // no such goods: nothing changes
    EXPECT_EQ(pole(m().ADSPozDZlec, "KodTowaru").asString(), QStringLiteral("P1"));
    pole(m().ADSPozDZlec, "IDTowaru").setAsInteger(1);
    EXPECT_EQ(pole(m().ADSPozDZlec, "KodTowaru").asString(), QStringLiteral("T1"));
    EXPECT_EQ(pole(m().ADSPozDZlec, "Towar").asString(), QStringLiteral("Rolka papieru"));
    EXPECT_EQ(pole(m().ADSPozDZlec, "CenaNetto").asCurrency(), db::Currency(2.5));
    EXPECT_EQ(pole(m().ADSPozDZlec, "VATID").asInteger(), 1);
    EXPECT_EQ(pole(m().ADSPozDZlec, "VAT").asFloat(), 22.0);
}

// An item without goods is refused with one error box and stays in insert; once goods are set,
// empty quantity, price, discount and VAT are filled before saving.
TEST_F(RegulyTest, PozycjaBezTowaruOdrzucanaPustePolaUzupelniane) {
    m().OtworzBazy({m().ADSZlecKas, m().ADSPozDZlec});
    m().ADSPozDZlec->insert();
    EXPECT_THROW(m().ADSPozDZlec->post(), Przerwanie);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst, U("Kod towaru nie może być pusty"));
    EXPECT_EQ(ui.okna()[0].tytul, U("Błąd"));
    EXPECT_EQ(m().ADSPozDZlec->state(), db::DataSetState::Insert);
    pole(m().ADSPozDZlec, "IDTowaru").setAsInteger(1);
    pole(m().ADSPozDZlec, "CenaNetto").clear();
    pole(m().ADSPozDZlec, "VAT").clear();
    m().ADSPozDZlec->post();
    // Quantity defaults to 1 and the three money fields to 0, not null.
    EXPECT_EQ(pole(m().ADSPozDZlec, "Ilosc").asFloat(), 1.0);
    for (const char* p : {"CenaNetto", "Upust", "VAT"}) {
        EXPECT_FALSE(pole(m().ADSPozDZlec, p).isNull()) << p;
        EXPECT_EQ(pole(m().ADSPozDZlec, p).asFloat(), 0.0) << p;
    }
}

// The goods an item takes come with their code, name, price and VAT whatever the goods list
// shows (narrowed by a typed text to nothing, or goods another workstation adds later); a price
// typed afterwards stays.
TEST_F(RegulyTest, PozycjaBierzeTowarZJegoDanymi) {
    auto& mb = m();
    mb.OtworzBazy({mb.ADSZlecKas, mb.ADSPozDZlec, mb.ADSTowary});
    DataSet& poz = *mb.ADSPozDZlec;
    auto pozycja = [&] {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(pole(&poz, "KodTowaru").asString(), pole(&poz, "Towar").asString())
            .arg(pole(&poz, "CenaNetto").asFloat())
            .arg(pole(&poz, "VATID").asInteger())
            .arg(pole(&poz, "VAT").asFloat());
    };
    // The filter leaves the goods list empty, yet goods 1 is still found.
    mb.ADSTowary->setFilter(QStringLiteral("KodTowaru LIKE '%Szuflada%'"));
    mb.ADSTowary->setFiltered(true);
    ASSERT_TRUE(mb.ADSTowary->isEmpty());
    poz.append();
    pole(&poz, "IDTowaru").setAsInteger(1);
    EXPECT_EQ(pozycja(), QStringLiteral("T1 Rolka papieru 2.5 1 22"));
    // A price typed after choosing goods survives the post and a later edit of the quantity.
    pole(&poz, "CenaNetto").setAsFloat(3);
    poz.post();
    EXPECT_EQ(pozycja(), QStringLiteral("T1 Rolka papieru 3 1 22"));
    poz.edit();
    pole(&poz, "Ilosc").setAsFloat(2);
    poz.post();
    EXPECT_EQ(pozycja(), QStringLiteral("T1 Rolka papieru 3 1 22"));

    // Goods taken before they could be read take their values when the item is posted.
    poz.append();
    // Goods 7 does not exist yet when chosen; its row is added before the post, which fills the
    // item from it.
    pole(&poz, "IDTowaru").setAsInteger(7);
    sql(QStringLiteral("INSERT INTO TTowary (IDTowaru, KodTowaru, Nazwa, VatID, CenaSprzedazy) "
                       "VALUES (7, 'SZ1', 'Szuflada', 1, 40)"));
    poz.post();
    EXPECT_EQ(pozycja(), QStringLiteral("SZ1 Szuflada 40 1 22"));
    // Neither choice showed any window.
    EXPECT_TRUE(ui.okna().empty());
}

// An item is stored only with goods that exist: goods that are not there are refused like none.
TEST_F(RegulyTest, PozycjaZNieistniejacymTowaremOdrzucana) {
    auto& mb = m();
    mb.OtworzBazy({mb.ADSZlecKas, mb.ADSPozDZlec});
    DataSet& poz = *mb.ADSPozDZlec;
    // Goods id 99 is refused with the empty-code message both for a new item and for an edited
    // one, and the dataset stays in edit.
    for (const bool nowa : {true, false}) {
        SCOPED_TRACE(nowa ? "nowa pozycja" : "zmieniona pozycja");
        ui.wyczysc();
        if (nowa)
            poz.append();
        else
            poz.edit();
        pole(&poz, "IDTowaru").setAsInteger(99);
        EXPECT_THROW(poz.post(), Przerwanie);
        EXPECT_EQ(ui.teksty(), QStringList{U("Kod towaru nie może być pusty")});
        EXPECT_TRUE(poz.editing());
        poz.cancel();
    }
}

// --- Calculated fields -------------------------------------------------------------------------

TEST_F(RegulyTest, AdresMiejscaZLokalemPocztaITelefonami) {
    // The cases run in order on the same row, each UPDATE building on the previous one.
    const struct {
        const char* zmiana;
        const char* ulicaNr;
        const char* adres;
    } przypadki[] = {
        {"NrLokalu = '2', Poczta = 'Łódź 1', tMInstalPocztaZaKodem = 1, Telefon1 = '111', "
         "Telefon2 = '222'",
         "Piotrkowska 1/2", "Sklep Żak\r\nPiotrkowska 1/2\r\n90-001 Łódź 1\r\ntel: 111, 222"},
        {"NrLokalu = NULL, tMInstalPocztaZaKodem = 0, Telefon2 = NULL", "Piotrkowska 1",
         "Sklep Żak\r\nPiotrkowska 1\r\n90-001 Łódź\r\ntel: 111"},
        {"NrLokalu = '', tMInstalPocztaZaKodem = 1, Telefon1 = NULL, Telefon2 = '222'",
         "Piotrkowska 1", "Sklep Żak\r\nPiotrkowska 1\r\n90-001 Łódź 1\r\ntel: 222"},
        {"Telefon2 = ''", "Piotrkowska 1", "Sklep Żak\r\nPiotrkowska 1\r\n90-001 Łódź 1"},
    };
    m().OtworzBazy({m().ADSMInstalAll});
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.zmiana);
        sql(U("UPDATE TMInstal SET ") + U(p.zmiana) + QStringLiteral(" WHERE Id = 1"));
        // The requery is needed because the row was changed through SQL, not the dataset.
        m().ADSMInstalAll->requery();
        ASSERT_TRUE(m().ADSMInstalAll->locate(QStringLiteral("Id"), 1));
        EXPECT_EQ(pole(m().ADSMInstalAll, "UlicaNr").asString(), U(p.ulicaNr));
        EXPECT_EQ(pole(m().ADSMInstalAll, "Adres").asString(), U(p.adres));
    }
}

TEST_F(RegulyTest, AdresyPodatnikaSerwisuIMiejscKasIUrzadzen) {
    // Gives the taxpayer a post office and phone, place 1 premises 3, and tax office 1 a street,
    // house and premises for the addresses below.
    sql(
        U("UPDATE TFirmy SET Poczta = 'Łódź 50', Telefon1 = '42 000' WHERE Id = 1;"
          "UPDATE TMInstal SET NrLokalu = '3' WHERE Id = 1;"
          "UPDATE us SET Ulica = 'Wólczańska', NrDomu = '1', NrLokalu = 'B' WHERE Id = 1"));
    auto& mb = m();
    mb.OtworzBazy(
        {mb.ADSFirmyAll, mb.ADSKasy, mb.ADSKasyF, mb.ADSUrzadzeniaF, mb.ADSSerwis, mb.ADSUs});
    ASSERT_TRUE(mb.ADSFirmyAll->locate(QStringLiteral("Id"), 1));
    ASSERT_TRUE(mb.ADSKasy->locate(QStringLiteral("Id"), 1));
    ASSERT_TRUE(mb.ADSKasyF->locate(QStringLiteral("Id"), 1));
    ASSERT_TRUE(mb.ADSUs->locate(QStringLiteral("Id"), 1));
    const struct {
        DataSet* zbior;
        const char* pole;
        const char* tekst;
    } przypadki[] = {
        {mb.ADSFirmyAll, "Adres",
         "Żak Sp. z o.o.\r\nPiotrkowska 1/2\r\n90-001 Łódź 50\r\ntel: 42 000"},
        {mb.ADSKasy, "UlicaNr", "Piotrkowska 1/3"},
        // The place's name, not the model's.
        {mb.ADSKasyF, "Adres", "Sklep Żak\r\nPiotrkowska 1/3\r\n90-001 Łódź"},
        {mb.ADSUrzadzeniaF, "Adres", "Magazyn Żak\r\nZgierska 10\r\n91-001 Łódź"},
        {mb.ADSSerwis, "Adres", "Serwis Kas Sp. z o.o.\r\nDługa 5\r\n00-950 Warszawa"},
        {mb.ADSUs, "UlicaNr", "Wólczańska 1/B"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.zbior->objectName().toStdString());
        EXPECT_EQ(pole(p.zbior, p.pole).asString(), U(p.tekst));
    }
    // Post office instead of the town only when the taxpayer asks for it.
    mb.ADSFirmyAll->edit();
    pole(mb.ADSFirmyAll, "tFirmyPocztaZaKodem").setAsBoolean(false);
    EXPECT_EQ(pole(mb.ADSFirmyAll, "Adres").asString(),
              U("Żak Sp. z o.o.\r\nPiotrkowska 1/2\r\n90-001 Łódź\r\ntel: 42 000"));
    mb.ADSFirmyAll->cancel();
}

// Net after discount is price × (1 − discount/100), value is that times quantity, gross adds VAT:
// 100 less 10% is 90, times 3 is 270, with 23% VAT 332.1.
TEST_F(RegulyTest, CenyPozycjiZUpustemIVat) {
    const struct {
        double cena;
        QVariant upust, ilosc, vat;
        const char* ost;
        const char* wartosc;
        const char* brutto;
    } przypadki[] = {
        {100, 10, 3, 23, "90", "270", "332.1"},
        {19.99, QVariant(), 2, 8, "19.99", "39.98", "43.1784"},
        {12.345, 50, 1, 23, "6.1725", "6.1725", "7.5922"},
        {10, 0, QVariant(), QVariant(), "10", "0", "0"},
    };
    m().OtworzBazy({m().ADSZlecKas, m().ADSPozDZlec});
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.cena);
        m().ADSPozDZlec->edit();
        pole(m().ADSPozDZlec, "CenaNetto").setAsFloat(p.cena);
        pole(m().ADSPozDZlec, "Upust").setValue(p.upust);
        pole(m().ADSPozDZlec, "Ilosc").setValue(p.ilosc);
        pole(m().ADSPozDZlec, "VAT").setValue(p.vat);
        EXPECT_EQ(pole(m().ADSPozDZlec, "OstCenaNetto").asCurrency().toString(), U(p.ost));
        EXPECT_EQ(pole(m().ADSPozDZlec, "Wartosc").asCurrency().toString(), U(p.wartosc));
        EXPECT_EQ(pole(m().ADSPozDZlec, "WartoscBrutto").asCurrency().toString(), U(p.brutto));
        m().ADSPozDZlec->cancel();
    }
    // After the cancels the first item is current with its line number 1.
    EXPECT_EQ(pole(m().ADSPozDZlec, "Lp").asInteger(), 1);
}

// Gross price is the selling price plus the rate of its VAT id; profit is selling minus purchase
// price.
TEST_F(RegulyTest, CenaBruttoIZyskTowaru) {
    const struct {
        double sprzedaz, zakup;
        int vat;
        const char* brutto;
        const char* zysk;
    } przypadki[] = {
        {2.5, 1.2, 1, "3.05", "1.3"},
        {10.01, 12, 8, "12.3123", "-1.99"},
        {99.99, 0, 4, "99.99", "99.99"},
    };
    m().OtworzBazy({m().ADSTowary});
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.sprzedaz);
        sql(QStringLiteral("UPDATE TTowary SET CenaSprzedazy = %1, CenaZakupu = %2, VatID = %3")
                .arg(p.sprzedaz)
                .arg(p.zakup)
                .arg(p.vat));
        m().ADSTowary->requery();
        EXPECT_EQ(pole(m().ADSTowary, "CenaBrutto").asCurrency().toString(), U(p.brutto));
        EXPECT_EQ(pole(m().ADSTowary, "Zysk").asCurrency().toString(), U(p.zysk));
    }
}

// Dni counts calendar days from acceptance to today; DniRobocze counts the days after acceptance
// up to today that are Monday to Friday.
TEST_F(RegulyTest, DniIDniRoboczeZlecenia) {
    const struct {
        QDate przyjete, dzis;
        int dni, robocze;
    } przypadki[] = {
        {QDate(2026, 3, 13), QDate(2026, 3, 16), 3, 1},    // Friday to Monday
        {QDate(2026, 3, 16), QDate(2026, 3, 16), 0, 0},    // the same day
        {QDate(2026, 3, 9), QDate(2026, 3, 16), 7, 5},     // a week
        {QDate(2026, 3, 11), QDate(2026, 3, 15), 4, 2},    // Wednesday to Sunday
        {QDate(2026, 3, 14), QDate(2026, 3, 16), 2, 1},    // Saturday to Monday
        {QDate(2026, 2, 27), QDate(2026, 3, 16), 17, 11},  // two weekends and more
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.przyjete.toString().toStdString());
        sql(QStringLiteral("UPDATE zlec_kasy SET DataPrzZlec = %1 WHERE Id = 1")
                .arg(db::DoSerialu(p.przyjete)));
        // ui.teraz sets what the rules take as now.
        ui.teraz = QDateTime(p.dzis, QTime(9, 0));
        m().ADSZlecKas->requery();
        ASSERT_TRUE(m().ADSZlecKas->locate(QStringLiteral("Id"), 1));
        EXPECT_EQ(pole(m().ADSZlecKas, "Dni").asInteger(), p.dni);
        EXPECT_EQ(pole(m().ADSZlecKas, "DniRobocze").asInteger(), p.robocze);
    }
}

// --- Shown texts -----------------------------------------------------------------------------

TEST_F(RegulyTest, TekstyPokazywaneZamiastWartosci) {
    // Prepares a zero and a null date, a date with a time part, a conditional order, a liquidated
    // register linked to order 2, a liquidated device, service and product goods, and exempt, null
    // and numeric protocol rates.
    sql(
        U("UPDATE kasy SET DataOstPrzegladu = 0, DataNastPrzegladu = NULL, DataSprzedazy = "
          "46000.75 WHERE Id = 1;"
          "UPDATE zlec_kasy SET Warunkowa = 1, WartoscZlecNetto = 100, zlRprLegitymacja = 'N-100' "
          "WHERE Id = 1;"
          "UPDATE zlec_kasy SET WartoscZlecNetto = 1234.5, WartoscZlecBrutto = NULL WHERE Id = 2;"
          "UPDATE kasy SET Status = 2 WHERE Id = 3;"
          "UPDATE zlec_kasy SET KasaID = 3 WHERE Id = 2;"
          "UPDATE TUrzadzenia SET Status = 2 WHERE ID = 1;"
          "UPDATE TTowary SET Typ = 1, RodzajKasyID = NULL;"
          "INSERT INTO TTowary (IDTowaru, KodTowaru, Typ, RodzajKasyID) VALUES (2, 'T2', 0, 1);"
          "UPDATE TProtokolOdczytu SET StawPodB = -1, StawPodC = NULL, StawPodA1 = 8;"
          "UPDATE TProtOdSzczeg SET Stawka = 22 WHERE ID = 2;"));
    auto& mb = m();
    otworzZlecenia();
    // stat2 of 1 lets the order list show finished orders too.
    mb.ADSListaZlecen->setParameter(QStringLiteral("stat2"), 1);
    mb.ADSUrzadzenia->setParameter(QStringLiteral("Status2"), 2);
    mb.OtworzBazy({mb.ADSKasy, mb.ADSListaZlecen, mb.ADSHPrzegl, mb.ADSTowary, mb.ADSUrzadzenia,
                   mb.ADSSerw, mb.ADSIleKas1, mb.ADSIleKas2, mb.ADSProtOdczytu, mb.ADSProtOdSzczeg,
                   mb.ADSKasyDZlec});
    ASSERT_TRUE(mb.ADSKasy->locate(QStringLiteral("Id"), 1));
    ASSERT_TRUE(mb.ADSSerw->locate(QStringLiteral("ID"), 1));
    // Moves to the given key in the first field when one is passed, then returns the shown text of
    // the field.
    auto tekst = [&](DataSet* ds, const char* nazwa, QVariant klucz = QVariant()) {
        if (klucz.isValid()) {
            EXPECT_TRUE(ds->locate(ds->field(0).fieldName(), klucz));
        }
        return pole(ds, nazwa).displayText();
    };
    const struct {
        DataSet* zbior;
        const char* pole;
        QVariant klucz;  // the record, by the first field
        const char* tekst;
    } przypadki[] = {
        {mb.ADSKasy, "DataOstPrzegladu", {}, ""},
        {mb.ADSKasy, "DataNastPrzegladu", {}, ""},
        {mb.ADSKasy, "DataSprzedazy", {}, "09.12.2025"},
        {mb.ADSZlecKas, "nr", 2, "2/2026"},
        {mb.ADSListaZlecen, "nr", 1, "1/2026"},
        {mb.ADSZlecKas, "WartoscZlecNetto", 1, "Gwarancja"},
        {mb.ADSZlecKas, "WartoscZlecBrutto", 1, "Gwarancja"},
        {mb.ADSZlecKas, "WartoscZlecNetto", 2, "1 234,50 zł"},
        {mb.ADSZlecKas, "WartoscZlecBrutto", 2, ""},
        {mb.ADSZlecKas, "zlRprLegitymacja", 1, "N-100"},
        {mb.ADSZlecKas, "zlRprLegitymacja", 2, "(brak uprawnień)"},
        {mb.ADSHPrzegl, "hpRprLegitymacja", {}, "(brak uprawnień)"},
        {mb.ADSZlecKas, "kasy.status", 1, ""},
        {mb.ADSZlecKas, "kasy.status", 2, "Kasa zlikwidowana"},
        {mb.ADSKasyDZlec, "Status", {}, "Kasa zlikwidowana"},
        {mb.ADSTowary, "Typ", 1, "USŁUGA"},
        {mb.ADSTowary, "Typ", 2, ""},
        {mb.ADSTowary, "RodzajKasy", 1, "Wszystkie kasy"},
        {mb.ADSTowary, "RodzajKasy", 2, "Bravo"},
        {mb.ADSUrzadzenia, "Opiekun", {}, "Ewa Lis"},
        {mb.ADSIleKas1, "PoliczSerwI", {}, "2 kas ogólnie"},
        {mb.ADSIleKas2, "PoliczSerwII", {}, "z tego 1 kas aktywnych."},
        {mb.ADSProtOdSzczeg, "Stawka", 1, "Zw"},
        {mb.ADSProtOdSzczeg, "Stawka", 2, "22 %"},
        {mb.ADSProtOdczytu, "StawPodA", {}, "22 %"},
        {mb.ADSProtOdczytu, "StawPodB", {}, "ZW"},
        {mb.ADSProtOdczytu, "StawPodC", {}, ""},
        {mb.ADSProtOdczytu, "StawPodA1", {}, "8 %"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.zbior->objectName().toStdString() + "." + p.pole);
        EXPECT_EQ(tekst(p.zbior, p.pole, p.klucz), U(p.tekst));
    }
    // A device order shows its device's status.
    mb.ADSZlecKas->setParameter(QStringLiteral("Status"), 2);
    mb.ADSZlecKas->setParameter(QStringLiteral("Status2"), 3);
    mb.ADSZlecKas->requery();
    mb.OtworzBazy({mb.ADSUrzadzDZlec});
    EXPECT_EQ(pole(mb.ADSZlecKas, "TUrzadzenia.Status").displayText(),
              U("Urządzenie zlikiwdowane"));
    EXPECT_EQ(pole(mb.ADSUrzadzDZlec, "Status").displayText(), U("Urządzenie zlikiwdowane"));
    // Edit texts stay the stored values.
    EXPECT_EQ(pole(mb.ADSZlecKas, "nr").text(), QStringLiteral("1"));
    EXPECT_EQ(pole(mb.ADSProtOdczytu, "StawPodB").text(), QStringLiteral("-1"));
}

// --- Read-out protocols ------------------------------------------------------------------------

TEST_F(RegulyTest, PodatekProtokoluZeSprzedazyIStawki) {
    // Each sales field gives its tax as amount × rate/100: 33.33 at 8% is 2.6664; a rate of −1 or
    // null gives 0.
    const struct {
        const char* sprzedaz;
        const char* stawka;
        const char* podatek;
        double kwota;
        QVariant procent;
        const char* wynik;
    } przypadki[] = {
        {"SprzA", "StawPodA", "KwPodatkuA", 100, 23, "23"},
        {"SprzB1", "StawPodB1", "KwPodatkuB1", 33.33, 8, "2.6664"},
        {"SprzG", "StawPodG", "KwPodatkuG", 100, -1, "0"},
        {"SprzC1", "StawPodC1", "KwPodatkuC1", 55.55, QVariant(), "0"},
        {"SprzD", "StawPodD", "KwPodatkuD", 0.05, 5, "0.0025"},
    };
    protokolKasy1();
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.sprzedaz);
        DataSet* ds = m().ADSProtOdczytu;
        ds->edit();
        pole(ds, p.stawka).setValue(p.procent);
        pole(ds, p.sprzedaz).setAsFloat(p.kwota);
        EXPECT_EQ(pole(ds, p.podatek).asCurrency().toString(), U(p.wynik));
        // A changed rate alone recomputes too.
        pole(ds, p.stawka).setAsInteger(10);
        // With the rate at 10 the tax becomes a tenth of the amount.
        EXPECT_EQ(pole(ds, p.podatek).asCurrency(), db::Currency(p.kwota * 0.1));
        ds->cancel();
    }
}

// A protocol holds at most nine lines, kept in letter order whatever order they are added in.
TEST_F(RegulyTest, WierszeProtokoluNajwyzejDziewiecWKolejnosciLiter) {
    protokolKasy1();
    DataSet* linie = m().ADSProtOdSzczeg;
    // The fixture's protocol has the A and B lines, so seven more reach the limit.
    ASSERT_EQ(linie->recordCount(), 2);
    EXPECT_EQ(pole(linie, "LiteraStawki").asString(), QStringLiteral("A"));
    for (const char* litera : {"H", "C", "D", "E", "F", "G", "Z"}) {
        linie->append();
        pole(linie, "LiteraStawki").setAsString(QString::fromLatin1(litera));
        linie->post();
        // After each post the new line stays current, though the dataset is sorted by letter.
        EXPECT_EQ(pole(linie, "LiteraStawki").asString(), QString::fromLatin1(litera));
    }
    ASSERT_EQ(linie->recordCount(), 9);
    QStringList litery;
    for (linie->first(); !linie->eof(); linie->next())
        litery << pole(linie, "LiteraStawki").asString();
    EXPECT_EQ(litery.join(QString()), QStringLiteral("ABCDEFGHZ"));
    // The tenth line is refused with Przerwanie and no message is shown.
    EXPECT_THROW(linie->append(), Przerwanie);
    EXPECT_EQ(linie->recordCount(), 9);
    EXPECT_TRUE(ui.pokazane.empty());
}

// Without the insert right an empty protocol refuses its first line, while one that has lines
// still accepts more.
TEST_F(RegulyTest, PierwszyWierszProtokoluWymagaPrawaDopisywania) {
    // Adds a protocol for register 2 with no lines.
    sql(QStringLiteral("INSERT INTO TProtokolOdczytu (ID, newID, KasaID) VALUES (2, 5002, 2)"));
    PrawaUzytkownika.CanInsert = false;
    protokolKasy1();
    m().ADSProtOdSzczeg->append();  // the protocol has lines already
    m().ADSProtOdSzczeg->cancel();
    ASSERT_TRUE(m().ADSKasy->locate(QStringLiteral("Id"), 2));
    ASSERT_TRUE(m().ADSProtOdSzczeg->isEmpty());
    EXPECT_THROW(m().ADSProtOdSzczeg->append(), Przerwanie);
    PrawaUzytkownika.CanInsert = true;
    EXPECT_NO_THROW(m().ADSProtOdSzczeg->append());
    EXPECT_TRUE(ui.pokazane.empty());
}

// Setting a letter fills an empty rate from the letter: A 22, B 7, C 0, while Z and D leave it
// null; a rate already set stays.
TEST_F(RegulyTest, LiteraISprzedazWierszaProtokolu) {
    const struct {
        const char* litera;
        QVariant stawkaPrzed;
        QVariant stawka;
    } litery[] = {
        {"A", {}, 22}, {"B", {}, 7}, {"C", {}, 0}, {"Z", {}, {}}, {"D", {}, {}}, {"A", 5, 5},
    };
    protokolKasy1();
    DataSet* linie = m().ADSProtOdSzczeg;
    for (const auto& p : litery) {
        SCOPED_TRACE(p.litera);
        linie->append();
        pole(linie, "Stawka").setValue(p.stawkaPrzed);
        pole(linie, "LiteraStawki").setAsString(QString::fromLatin1(p.litera));
        EXPECT_EQ(pole(linie, "Stawka").rawValue().toString(), p.stawka.toString());
        linie->cancel();
    }
    // The line tax is sales × rate/100: 100 at 22% is 22.
    linie->append();
    pole(linie, "LiteraStawki").setAsString(QStringLiteral("A"));
    pole(linie, "Sprzedaz").setAsFloat(100);
    EXPECT_EQ(pole(linie, "Wartosc").asCurrency(), db::Currency(22));
    pole(linie, "Sprzedaz").setAsFloat(200);  // the tax is set already
    EXPECT_EQ(pole(linie, "Wartosc").asCurrency(), db::Currency(22));
    linie->cancel();
    linie->append();
    pole(linie, "Sprzedaz").setAsFloat(100);  // no rate: no tax
    EXPECT_TRUE(pole(linie, "Wartosc").isNull());
    linie->cancel();
}

// --- Deletes that take dependent rows ----------------------------------------------------------

TEST_F(RegulyTest, UsuniecieZleceniaZabieraPozycjeDziennikIElementyPrzyZapisie) {
    // Counts a table's rows for order 1001 through inne(), so only written deletes show.
    auto ile = [&](const char* tabela) {
        return inne()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE newIDZlecenia = 1001")
                        .arg(QString::fromLatin1(tabela)))
            .toInt();
    };
    const char* zalezne[] = {"LogZlecKas", "PozDZlec", "TDostElementy"};
    otworzZlecenia();
    ASSERT_TRUE(m().ADSZlecKas->locate(QStringLiteral("newID"), 1001));
    // Deleting the order caches its delete; the dependent rows are still in the tables.
    m().ADSZlecKas->deleteRecord();
    for (const char* t : zalezne) EXPECT_EQ(ile(t), 1) << t;  // only cached so far
    // cancelBatch undoes the delete, and the order can be found again.
    m().ADSZlecKas->cancelBatch();
    ASSERT_TRUE(m().ADSZlecKas->locate(QStringLiteral("newID"), 1001));
    for (const char* t : zalezne) EXPECT_EQ(ile(t), 1) << t;

    m().ADSZlecKas->deleteRecord();
    // The dependent rows go only when the batch is written.
    m().ADSZlecKas->updateBatch();
    for (const char* t : zalezne) EXPECT_EQ(ile(t), 0) << t;
    EXPECT_EQ(
        inne().scalar(QStringLiteral("SELECT count(*) FROM zlec_kasy WHERE newID = 1001")).toInt(),
        0);
    // The log keeps 2 rows in all after order 1001's rows are gone.
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT count(*) FROM LogZlecKas")).toInt(), 2);
}

TEST_F(RegulyTest, NieudanyZapisUsunieciaZleceniaZostawiaZalezne) {
    // A trigger makes every order delete fail in the database.
    sql(
        QStringLiteral("CREATE TRIGGER bez_usuwania BEFORE DELETE ON zlec_kasy "
                       "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END"));
    otworzZlecenia();
    ASSERT_TRUE(m().ADSZlecKas->locate(QStringLiteral("newID"), 1001));
    m().ADSZlecKas->deleteRecord();
    EXPECT_THROW(m().ADSZlecKas->updateBatch(), db::BladBazy);
    // One log row, one item and one element row: 3 in all, none removed.
    EXPECT_EQ(wynik(QStringLiteral("SELECT (SELECT count(*) FROM LogZlecKas WHERE newIDZlecenia = "
                                   "1001) + (SELECT count(*) FROM PozDZlec WHERE newIDZlecenia = "
                                   "1001) + (SELECT count(*) FROM TDostElementy)"))
                  .toInt(),
              3);
    // The failed delete remains cached for a later retry or cancel.
    EXPECT_TRUE(m().ADSZlecKas->hasPendingChanges());
}

TEST_F(RegulyTest, UsuniecieKasyIRodzajuUrzadzeniaZabieraZalezne) {
    // Adds device kind 2 with two models, so deleting the kind must take both.
    sql(
        QStringLiteral("INSERT INTO TRodzUrzadzen (ID, Nazwa) VALUES (2, 'Drukarka');"
                       "INSERT INTO TModelUrzadzenia (ID, RodzajID, Nazwa) VALUES (2, 2, 'D-1'), "
                       "(3, 2, 'D-2')"));
    m().OtworzBazy({m().ADSKasy, m().ADSRodzUrzadz});
    ASSERT_TRUE(m().ADSKasy->locate(QStringLiteral("Id"), 1));
    // The register delete is written at once, leaving only row 3 in sks_SerwKas.
    m().ADSKasy->deleteRecord();
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT group_concat(ID) FROM sks_SerwKas")).toString(),
              QStringLiteral("3"));
    ASSERT_TRUE(m().ADSRodzUrzadz->locate(QStringLiteral("ID"), 2));
    m().ADSRodzUrzadz->deleteRecord();
    // Only the model of kind 1 remains.
    EXPECT_EQ(
        inne().scalar(QStringLiteral("SELECT group_concat(ID) FROM TModelUrzadzenia")).toString(),
        QStringLiteral("1"));
}

// --- Other rules -------------------------------------------------------------------------------

// Without the insert right an empty list of an order's details takes nothing new, silently.
TEST_F(RegulyTest, SzczegolyZleceniaBezPrawaDopisywania) {
    PrawaUzytkownika.CanInsert = false;
    otworzZlecenia();
    auto& mb = m();
    mb.OtworzBazy({mb.ADSLogZlKas, mb.ADSCoDostarczono, mb.ADSPozDZlec});
    // Orders 1001 and 1002 cover detail lists that are empty and ones that are not.
    for (int newId : {1001, 1002}) {
        ASSERT_TRUE(mb.ADSZlecKas->locate(QStringLiteral("newID"), newId));
        for (DataSet* ds :
             {static_cast<DataSet*>(mb.ADSLogZlKas), static_cast<DataSet*>(mb.ADSCoDostarczono),
              static_cast<DataSet*>(mb.ADSPozDZlec)}) {
            SCOPED_TRACE(ds->objectName().toStdString() + " " + std::to_string(newId));
            if (ds->isEmpty()) {
                // An empty list refuses the append and stays browsing.
                EXPECT_THROW(ds->append(), Przerwanie);
                EXPECT_EQ(ds->state(), db::DataSetState::Browse);
            } else {
                ds->append();
                EXPECT_EQ(ds->state(), db::DataSetState::Insert);
                // A non-empty list accepts the append, and the append leaves the list sorted by
                // order key.
                EXPECT_EQ(ds->sort(), QStringLiteral("newIDZlecenia"));
                ds->cancel();
            }
        }
    }
    EXPECT_TRUE(ui.pokazane.empty());
}

// Ticking a register is posted and written straight away, leaving the dataset browsing.
TEST_F(RegulyTest, ZaznaczenieKasyZapisywaneOdRazu) {
    m().OtworzBazy({m().ADSKasy});
    ASSERT_TRUE(m().ADSKasy->locate(QStringLiteral("Id"), 1));
    m().ADSKasy->edit();
    pole(m().ADSKasy, "Wybrana").setAsBoolean(true);
    EXPECT_EQ(m().ADSKasy->state(), db::DataSetState::Browse);
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT Wybrana FROM kasy WHERE Id = 1")).toInt(), 1);
}

// The Rok parameter comes from the current year; the fixture has no orders in 2025, so the list is
// empty.
TEST_F(RegulyTest, ZleceniaBiezacegoRoku) {
    ui.teraz = QDateTime(QDate(2025, 6, 1), QTime(8, 0));
    otworzZlecenia();
    EXPECT_EQ(m().ADSZlecKas->parameter(QStringLiteral("Rok")).toInt(), 2025);
    EXPECT_TRUE(m().ADSZlecKas->isEmpty());
}

// Appending a model while a new kind is in insert posts the kind first, so the model can take its
// ID.
TEST_F(RegulyTest, NowyModelIPunktNowegoRodzajuZapisujaRodzaj) {
    m().OtworzBazy({m().ADSRodzUrzadz, m().ADSModUrzR, m().ADSCechyUrz});
    m().ADSRodzUrzadz->append();
    pole(m().ADSRodzUrzadz, "Nazwa").setAsString(QStringLiteral("Drukarka"));
    m().ADSModUrzR->append();
    EXPECT_EQ(m().ADSRodzUrzadz->state(), db::DataSetState::Browse);
    const QVariant rodzaj = pole(m().ADSRodzUrzadz, "ID").rawValue();
    EXPECT_FALSE(rodzaj.isNull());
    EXPECT_EQ(pole(m().ADSModUrzR, "RodzajID").rawValue(), rodzaj);
    // The model list ends up sorted by kind.
    EXPECT_EQ(m().ADSModUrzR->sort(), QStringLiteral("RodzajID"));
}

// --- Installation place codes ----------------------------------------------------------------

class KodyMiejscTest : public RegulyTest {
protected:
    // The preferences window with ChBAutoMIEdit on makes new places take generated codes.
    KodyMiejscTest() : preferencje(OknoListy::FormPreferencje) {
        preferencje.wartosci[QStringLiteral("ChBAutoMIEdit")] = true;
    }
    // A new place of the taxpayer (the current one of the taxpayer list when 0).
    QString nowyKod(int firma = 0) {
        auto& mb = m();
        mb.OtworzBazy({mb.ADSFirmyAll, mb.ADSMInstalF});
        mb.ADSMInstalF->append();
        if (firma) pole(mb.ADSMInstalF, "FirmaID").setAsInteger(firma);
        pole(mb.ADSMInstalF, "KodMInst").setAsString(QStringLiteral("RĘCZNY"));
        pole(mb.ADSMInstalF, "Nazwa").setAsString(QStringLiteral("Nowe miejsce"));
        mb.ADSMInstalF->post();
        return wynik(QStringLiteral("SELECT KodMInst FROM TMInstal ORDER BY Id DESC LIMIT 1"))
            .toString();
    }
    // Reads a taxpayer's place counter (MInstalID) straight from the database.
    int licznik(int firma) {
        return inne()
            .scalar(QStringLiteral("SELECT MInstalID FROM TFirmy WHERE Id = %1").arg(firma))
            .toInt();
    }
    OknoTestowe preferencje;
};

TEST_F(KodyMiejscTest, KodZajetyLosowanyDalej) {
    m().OtworzBazy({m().ADSFirmyAll});
    ASSERT_TRUE(m().ADSFirmyAll->locate(QStringLiteral("Id"), 1));
    // The counter of taxpayer 1 ends at 3, the number used.
    EXPECT_EQ(nowyKod(), U("ŻAK3"));  // ŻAK1 and ŻAK2 are taken
    EXPECT_EQ(licznik(1), 3);
}

TEST_F(KodyMiejscTest, DlugiKodPodatnikaSkracanyDlaNumeru) {
    sql(
        QStringLiteral("UPDATE TFirmy SET Kodfirmy = 'ABCDEFGHIJKLMNOPQRSTUV', MInstalID = 9 "
                       "WHERE Id = 2"));
    m().OtworzBazy({m().ADSFirmyAll});
    ASSERT_TRUE(m().ADSFirmyAll->locate(QStringLiteral("Id"), 2));
    // The 22-letter code is cut to 18 letters so that with the counter 9 + 1 = 10 the code has 20
    // characters.
    EXPECT_EQ(nowyKod(), QStringLiteral("ABCDEFGHIJKLMNOPQR10"));
}

// The code and counter are those of the place's own taxpayer, read from the database when taken.
TEST_F(KodyMiejscTest, KodILicznikPodatnikaMiejscaNieBiezacegoZListy) {
    m().OtworzBazy({m().ADSFirmyAll});
    ASSERT_TRUE(m().ADSFirmyAll->locate(QStringLiteral("Id"), 1));
    // The counter of taxpayer 2 is changed outside the module, and the code uses 5 + 1 = 6 from
    // the database.
    inne().execute(QStringLiteral("UPDATE TFirmy SET MInstalID = 5 WHERE Id = 2"));
    EXPECT_EQ(nowyKod(2), QStringLiteral("ABC6"));
    EXPECT_EQ(licznik(2), 6);
    // The current taxpayer of the list keeps its counter of 0.
    EXPECT_EQ(licznik(1), 0);
}

TEST_F(KodyMiejscTest, KodZApostrofemSprawdzanyJakoWartosc) {
    sql(
        QStringLiteral("UPDATE TFirmy SET Kodfirmy = 'O''N' WHERE Id = 2;"
                       "UPDATE TMInstal SET KodMInst = 'O''N1' WHERE Id = 3"));
    m().OtworzBazy({m().ADSFirmyAll});
    ASSERT_TRUE(m().ADSFirmyAll->locate(QStringLiteral("Id"), 2));
    // O'N1 is found taken, so the apostrophe is compared as part of the value.
    EXPECT_EQ(nowyKod(), QStringLiteral("O'N2"));
}

TEST_F(KodyMiejscTest, EdytowanyPodatnikPokazujeLicznik) {
    m().OtworzBazy({m().ADSFirmyAll, m().ADSMInstalF});
    ASSERT_TRUE(m().ADSFirmyAll->locate(QStringLiteral("Id"), 2));
    // The taxpayer is in edit while its place is added, so the new counter shows in its record.
    m().ADSFirmyAll->edit();
    m().ADSMInstalF->append();
    // A new place takes the current taxpayer of the list.
    EXPECT_EQ(pole(m().ADSMInstalF, "FirmaID").asInteger(), 2);
    m().ADSMInstalF->post();
    EXPECT_EQ(pole(m().ADSMInstalF, "KodMInst").asString(), QStringLiteral("ABC2"));  // ABC1 taken
    EXPECT_EQ(pole(m().ADSFirmyAll, "MInstalID").asInteger(), 2);
    m().ADSFirmyAll->cancel();
}

TEST_F(KodyMiejscTest, BladSprawdzeniaKoduZatrzymujeZapis) {
    m().OtworzBazy({m().ADSFirmyAll});
    ASSERT_TRUE(m().ADSFirmyAll->locate(QStringLiteral("Id"), 1));
    const int miejsca = inne().scalar(QStringLiteral("SELECT count(*) FROM TMInstal")).toInt();
    // The check of a code fails in the database.
    sqlite3_set_authorizer(
        m().ADOConReparant.handle(),
        [](void*, int akcja, const char*, const char* funkcja, const char*, const char*) {
            return akcja == SQLITE_FUNCTION && QByteArray(funkcja).compare("CBOOL", Qt::CaseInsensitive) == 0
                       ? SQLITE_DENY
                       : SQLITE_OK;
        },
        nullptr);
    EXPECT_THROW(nowyKod(), db::BladBazy);
    // The authorizer is removed before the checks below, which query the database again.
    sqlite3_set_authorizer(m().ADOConReparant.handle(), nullptr, nullptr);
    // The place stays in insert and no row is added.
    EXPECT_EQ(m().ADSMInstalF->state(), db::DataSetState::Insert);  // the typing stays
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT count(*) FROM TMInstal")).toInt(), miejsca);
    m().ADSMInstalF->cancel();
}

TEST_F(KodyMiejscTest, BezPreferencjiKodWpisany) {
    preferencje.wartosci[QStringLiteral("ChBAutoMIEdit")] = false;
    m().OtworzBazy({m().ADSFirmyAll});
    EXPECT_EQ(nowyKod(), U("RĘCZNY"));
}

// --- Device kinds --------------------------------------------------------------------------------

TEST_F(RegulyTest, NazwaRodzajuUrzadzeniaNiePowtarzaSie) {
    sql(QStringLiteral("INSERT INTO TRodzUrzadzen (ID, Nazwa) VALUES (2, 'Drukarka')"));
    m().OtworzBazy({m().ADSRodzUrzadz});
    ASSERT_TRUE(m().ADSRodzUrzadz->locate(QStringLiteral("ID"), 2));
    db::Field& nazwa = pole(m().ADSRodzUrzadz, "Nazwa");
    m().ADSRodzUrzadz->edit();
    // A kind may keep its own name.
    EXPECT_NO_THROW(nazwa.setAsString(QStringLiteral("Drukarka")));  // its own name
    EXPECT_NO_THROW(nazwa.setAsString(QStringLiteral("Skaner")));

    const QString tekst =
        U("Taki rodzj urządzenia już istnieje. Popraw go\n\rlub naciśnij ESC, aby anulować!!!");
    const QString tytul = U("Rodzaj urządzenia istnieje");
    {
        auto dialog = std::make_unique<OknoTestowe>(OknoListy::FormNowyRodzajUrzadzenia);
        auto lista = std::make_unique<OknoTestowe>(OknoListy::FormRodzUrzadzen);
        // A firm list window is open throughout and never takes the message.
        OknoTestowe inneOkno(OknoListy::FormListaFirm);
        // The dialog's editor first, then the grid's cell editor, then a box.
        for (const char* kotwica : {"DBEditRodzajUrzadzenia", "JvDBUGridRodzUrzadzen", ""}) {
            SCOPED_TRACE(kotwica);
            ui.wyczysc();
            EXPECT_THROW(nazwa.setAsString(QStringLiteral("Waga")), Przerwanie);
            // The refused name is not set; the field keeps Skaner.
            EXPECT_EQ(nazwa.asString(), QStringLiteral("Skaner"));
            ASSERT_EQ(ui.pokazane.size(), 1u);
            EXPECT_EQ(ui.pokazane[0].tekst, tekst);
            EXPECT_EQ(ui.pokazane[0].tytul, tytul);
            if (*kotwica) {
                EXPECT_EQ(ui.pokazane[0].rodzaj, QStringLiteral("balloon"));
                ASSERT_NE(ui.pokazane[0].kotwica, nullptr);
                EXPECT_EQ(ui.pokazane[0].kotwica->objectName(), QString::fromLatin1(kotwica));
                EXPECT_EQ(ui.pokazane[0].flagi,
                          static_cast<int>(RodzajDymka::Blad) * 100000 + 10000);
            } else {
                EXPECT_EQ(ui.pokazane[0].rodzaj, QStringLiteral("box"));
            }
            // The dialog closes after the first pass and the list after the second, so each anchor
            // is tried in turn.
            if (dialog)
                dialog.reset();
            else
                lista.reset();
        }
    }
    // In Standard the name is not checked at all.
    UstawEdycje(Edycja::Standard());
    ui.wyczysc();
    EXPECT_NO_THROW(nazwa.setAsString(QStringLiteral("Waga")));
    EXPECT_TRUE(ui.pokazane.empty());
}

// Kind names compare without letter case and never with the kind itself.
TEST_F(RegulyTest, NazwaRodzajuPorownywanaBezWielkosciLiter) {
    sql(QStringLiteral("INSERT INTO TRodzUrzadzen (ID, Nazwa) VALUES (2, 'Drukarka')"));
    m().OtworzBazy({m().ADSRodzUrzadz});
    struct Przypadek {
        // Kind 2 is Drukarka; kind 1 matches Waga in any case of letters, while Ważka differs.
        int id;  // 0: a new kind
        const char* nazwa;
        bool odmowa;
    };
    for (const Przypadek& p : {Przypadek{2, "DRUKARKA", false}, Przypadek{2, "drukarka", false},
                               Przypadek{2, "waga", true}, Przypadek{1, "drukarka", true},
                               Przypadek{1, "Ważka", false}, Przypadek{0, "WAGA", true},
                               Przypadek{0, "Skaner", false}}) {
        SCOPED_TRACE(p.nazwa);
        ui.wyczysc();
        // Edits the kind with the id, or appends a new one when the id is 0.
        test::EdytujLubDopisz(*m().ADSRodzUrzadz, p.id);
        if (p.odmowa)
            EXPECT_THROW(pole(m().ADSRodzUrzadz, "Nazwa").setAsString(U(p.nazwa)), Przerwanie);
        else
            EXPECT_NO_THROW(pole(m().ADSRodzUrzadz, "Nazwa").setAsString(U(p.nazwa)));
        EXPECT_EQ(ui.pokazane.size(), p.odmowa ? 1u : 0u);
        m().ADSRodzUrzadz->cancel();
    }
}

// --- Data sources that cancel edits -------------------------------------------------------------

TEST_F(RegulyTest, ZrodlaAnulujaEdycjeKtorychNieWolnoZapisac) {
    // The order list's source cancels a post of an order without a number, leaving nothing cached.
    otworzZlecenia();
    m().OtworzBazy({m().ADSFirmyAll});
    m().ADSZlecKas->insert();  // no number yet
    m().ADSZlecKas->post();
    EXPECT_EQ(m().ADSZlecKas->state(), db::DataSetState::Browse);
    EXPECT_FALSE(m().ADSZlecKas->hasPendingChanges());

    // A firm without a code is cancelled the same way, while one with a code is stored.
    m().ADSFirmyAll->append();  // no code
    pole(m().ADSFirmyAll, "NazwaFirmy").setAsString(QStringLiteral("Bez kodu"));
    m().ADSFirmyAll->post();
    EXPECT_EQ(m().ADSFirmyAll->state(), db::DataSetState::Browse);
    m().ADSFirmyAll->append();
    pole(m().ADSFirmyAll, "Kodfirmy").setAsString(QStringLiteral("NOWA"));
    m().ADSFirmyAll->post();
    // Only NOWA is found above the fixture's two firms.
    EXPECT_EQ(inne()
                  .scalar(QStringLiteral("SELECT group_concat(Kodfirmy) FROM TFirmy WHERE Id > 2"))
                  .toString(),
              QStringLiteral("NOWA"));
}

}  // namespace
