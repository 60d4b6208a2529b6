/*
 * Tests the service-book windows against a seeded database: the intervention editor, the checklist
 * dialog of parts, and the book browser with its pages of changes, orders and inspections. The
 * fixture seeds one taxpayer and one place, links register 1 to that place, and reopens the orders
 * dataset sorted by Id. edytor() relies on that sort: first() is order 1 and next() is order 2. It
 * posts a change to order 1 and then opens the editor on order 2. Later checks compare the
 * dataset's current record (pole) with what the database holds (wBazie). Windows the tests leave
 * open are deleted by the fixture's destructor.
 */
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

#include "OknaRejestrow.h"
#include "core/UiServices.h"
#include "core/db/FormatyWyswietlania.h"
#include "registries/KSInterwSerwisu.h"
#include "registries/KSLista.h"
#include "support/Klawisze.h"

using namespace rpr;
using namespace rpr::test;

namespace {

// Converts a UTF-8 literal so the Polish texts compare equal to what the windows produce.
QString U(const char* t) {
    return QString::fromUtf8(t);
}

class Ksiazka : public OknaRejestrow {
protected:
    // Only register 1 gets a taxpayer and a place. Orders on register 2 therefore have no place,
    // which AdresMiejscaInstalacji depends on. Reopening with ORDER BY Id fixes the row order that
    // edytor() walks.
    Ksiazka() {
        con().executeScript(QStringLiteral(
            "INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy) VALUES (1, 'F', 'Firma');"
            "INSERT INTO TMInstal (Id, KodMInst, FirmaID, Nazwa, Ulica, NrDomu, KodPocztowy, Miasto, "
            "Telefon2, Poczta) VALUES (1, 'M1', 1, 'Sklep', 'Długa', '3', '00-001', 'Warszawa', '22 1', 'Warszawa');"
            "UPDATE kasy SET PodatnikID = 1, MInstalacjiID = 1 WHERE Id = 1"));
        z().close();
        z().setCommandText(QStringLiteral("SELECT * FROM zlec_kasy ORDER BY Id"));
        z().setUniqueTable(QStringLiteral("zlec_kasy"));
        z().open();
    }
    // Deleting a null pointer does nothing, so windows a test already deleted are harmless here.
    ~Ksiazka() override {
        delete frmKSNovitus.data();
        delete frmKSInterwSerwisu.data();
    }
    db::DataSet& z() { return *modul->ADSZlecKas; }
    // Reads the dataset's current record, including edits not yet written, unlike wBazie which
    // asks the database.
    QString pole(const char* p) { return z().fieldByName(QString::fromLatin1(p)).asString(); }
    // A NULL column comes back as an empty QString, which the tests compare against QString().
    QString wBazie(int id) {
        return wartosc(QStringLiteral("SELECT tZlecStanPlomb FROM zlec_kasy WHERE Id = %1").arg(id))
            .toString();
    }
    // An other order's pending change, then the editor on order 2.
    TfrmKSInterwSerwisu& edytor() {
        // The tests expect this post to order 1 to reach the database only when the editor closes.
        // While the editor is open, wBazie(1) stays empty.
        z().first();
        z().edit();
        z().fieldByName(QStringLiteral("tZlecStanPlomb")).setAsString(QStringLiteral("inne"));
        z().post();
        z().next();
        frmKSInterwSerwisu = new TfrmKSInterwSerwisu;
        frmKSInterwSerwisu->Przygotuj(&z());
        EXPECT_EQ(z().state(), db::DataSetState::Edit);
        return *frmKSInterwSerwisu;
    }
};

// Runs the same editor once with saving and once with rejecting. Each pass first resets the column
// to NULL and requeries, so both passes start alike.
TEST_F(Ksiazka, EdytorZapisujeIPorzucaTylkoSwojeZlecenie) {
    for (const bool zapis : {true, false}) {
        con().executeScript(QStringLiteral("UPDATE zlec_kasy SET tZlecStanPlomb = NULL"));
        z().requery();
        TfrmKSInterwSerwisu& e = edytor();
        tekst(&e, "DBEdittZlecStanPlomb", QStringLiteral("moje"));
        if (zapis) {
            // OKEdit writes order 2 at once while order 1's earlier post is still unwritten.
            ASSERT_TRUE(e.OKEdit());
            EXPECT_EQ(wBazie(2), QStringLiteral("moje"));
            EXPECT_EQ(wBazie(1), QString());
            e.accept();
        } else {
            e.reject();
        }
        EXPECT_EQ(wBazie(2), zapis ? QStringLiteral("moje") : QString()) << zapis;
        // The closing refresh writes the other order's change.
        EXPECT_EQ(wBazie(1), QStringLiteral("inne")) << zapis;
        // The editor came from new in edytor(), so each pass deletes its own before the next one
        // is built.
        delete &e;
    }
}

TEST_F(Ksiazka, NieudanyZapisZostawiaOknoIWpis) {
    // The trigger aborts only updates of order 2, so the save in OKEdit fails while order 1 stays
    // writable.
    con().execute(QStringLiteral("CREATE TRIGGER awaria BEFORE UPDATE ON zlec_kasy WHEN NEW.Id = 2 "
                                 "BEGIN SELECT RAISE(ABORT, 'za długi'); END"));
    TfrmKSInterwSerwisu& e = edytor();
    tekst(&e, "DBEdittZlecStanPlomb", QStringLiteral("moje"));
    EXPECT_FALSE(e.OKEdit());
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst,
              U("Błąd zapisu do bazy, sprawdź czy któryś opis nie jest zbyt długi"));
    EXPECT_EQ(ui.okna()[0].tytul, U("Błąd"));
    // After the failure the record stays in edit with the typed value, so the user can shorten it
    // and retry.
    EXPECT_TRUE(z().editing());
    EXPECT_EQ(pole("tZlecStanPlomb"), QStringLiteral("moje"));
    EXPECT_EQ(wBazie(2), QString());
}

// Moves order 1 to register 2, which has no place, so the two cases cover a full address and an
// empty one. Example of the empty case: name "" gives an empty line, street "" plus " " plus
// number "" gives " ", and postcode plus " " plus city gives " ". There is no phone line.
TEST_F(Ksiazka, AdresMiejscaInstalacji) {
    con().executeScript(QStringLiteral("UPDATE zlec_kasy SET KasaID = 2 WHERE Id = 1"));
    z().requery();
    const struct {
        int zlecenie;
        const char* adres;
    } przypadki[] = {
        {2, "Miejsce instalacji kasy: \r\nSklep\r\nDługa 3\r\n00-001 Warszawa\r\ntel: 22 1"},
        {1, "Miejsce instalacji kasy: \r\n\r\n \r\n "},  // a register without a place
    };
    for (const auto& p : przypadki) {
        ASSERT_TRUE(z().locate(QStringLiteral("Id"), p.zlecenie));
        // Each case builds its own editor, and cancel drops the generated address so the next case
        // starts unedited.
        TfrmKSInterwSerwisu e;
        e.Przygotuj(&z());
        e.Serwis2MEdit();
        EXPECT_EQ(pole("tZlecAdresSerwisu"), U(p.adres));
        z().cancel();
    }
}

TEST_F(Ksiazka, ListyNovitusNaZleceniuEdytora) {
    TfrmKSInterwSerwisu& e = edytor();
    z().fieldByName(QStringLiteral("tKSListaWymNov")).setAsString(U("silnik, "));
    z().fieldByName(QStringLiteral("tZlecElemWymien")).setAsString(QStringLiteral("wpisane"));
    // The dialog works on the editor's data source, so its ticks land on order 2, the editor's
    // order.
    TfrmKSNovitus n(e.dsZlec);
    n.Przygotuj();
    // A box is found by its tooltip plus its integer "tag" property. The test maps tag 2 to the
    // replaced-parts list and tag 1 to the repaired-parts list.
    auto box = [&n](const char* hint, int tag) -> QCheckBox* {
        for (QCheckBox* c : n.findChildren<QCheckBox*>())
            if (c->toolTip() == U(hint) && c->property("tag").toInt() == tag) return c;
        ADD_FAILURE() << hint;
        return nullptr;
    };
    EXPECT_EQ(n.findChildren<QCheckBox*>().size(), 46);
    EXPECT_TRUE(box("silnik", 2)->isChecked());
    EXPECT_FALSE(box("silnik", 1)->isChecked());
    box("pł. główna", 2)->click();
    box("wym. pamięci fiskalnej", 2)->click();
    box("silnik", 2)->click();
    box("klawiatura", 1)->click();
    // Each ticked part is appended as "name, ". Unticking "silnik" removes its entry from the list
    // it was loaded into.
    EXPECT_EQ(pole("tKSListaWymNov"), U("pł. główna, wym. pamięci fiskalnej, "));
    EXPECT_EQ(pole("tKSListaNaprNov"), U("klawiatura, "));
    // The read-only panel shows the editor's order.
    EXPECT_EQ(n.findChild<QPlainTextEdit*>(QStringLiteral("DBMemotKSListaWymNov"))->toPlainText(),
              U("pł. główna, wym. pamięci fiskalnej, "));
    // Accepting copies the replaced-parts list over tZlecElemWymien, replacing the "wpisane" typed
    // before.
    n.accept();
    EXPECT_EQ(pole("tZlecElemWymien"), U("pł. główna, wym. pamięci fiskalnej, "));
}

TEST_F(Ksiazka, StronyKsiazkiIPopraw) {
    // Adds one change marked for the book on register 1, and turns inspection 2 into kind 1 so the
    // inspections page must filter it out.
    con().executeScript(QStringLiteral(
        "INSERT INTO tHistMI (tHistMIKasaID, tHistMIDataZmiany, tHistMIDoKS, tHistMINotaKS) VALUES "
        "(1, 45000, -1, 'Zmiana');"
        "UPDATE HistPrzegladow SET tHistPrzeglRodzaj = 1 WHERE IDHistPrzegladow = 2"));
    modul->ADSKasy->open();
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 1));
    auto* k = new TfrmKSLista;
    frmKSLista = k;
    QTabWidget* strony = dziecko<QTabWidget>(k, "AdvOfficePager1");
    // The window opens on the changes page, with the pages before and after it disabled.
    EXPECT_EQ(strony->currentIndex(), 2);
    for (int i : {0, 1, 3, 4}) EXPECT_FALSE(strony->isTabEnabled(i)) << i;
    ASSERT_TRUE(k->adsZmianyKS->active());
    EXPECT_EQ(k->adsZmianyKS->recordCount(), 1);
    EXPECT_EQ(k->adsZmianyKS->fieldByName(QStringLiteral("NotaKS")).label(), strony->tabText(2));
    strony->setCurrentIndex(6);
    // Leaving the changes page closes its dataset, and the inspections page opens its own.
    EXPECT_FALSE(k->adsZmianyKS->active());
    ASSERT_TRUE(k->ADSHPrzegl->active());
    EXPECT_EQ(k->ADSHPrzegl->recordCount(), 1);  // kind 0 only

    // "Popraw" opens the editor on the current order; without orders it does nothing.
    modalnie = [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Książka Serwisowa - interwencje serwisu"));
        // Rejecting keeps the editor from saving, so only the number of shown dialogs is checked.
        return int(QDialog::Rejected);
    };
    k->PoprawClick();
    EXPECT_EQ(pokazanych, 1);
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 2));
    // Register 2 has no orders, so the second "Popraw" must show nothing.
    EXPECT_TRUE(modul->ADSListaZlecen->isEmpty());
    k->PoprawClick();
    EXPECT_EQ(pokazanych, 1);
    delete k;
}

// The notes of the changes take the width the date leaves them, also when the book opens again
// after the clerk looked at another page: a note that fits is shown whole, and the mark that
// chose the rows is no column.
TEST_F(Ksiazka, NotyZmianNaSzerokoscSiatki) {
    const QString nota = U("Zmiana miejsca użytkowania. Od daty 15.03.2023. Nowy adres: Sklep "
                           "ogrodniczy nr 6, Kwiatowa 95, 60-827 Poznań.");
    con().execute(QStringLiteral("INSERT INTO tHistMI (tHistMIKasaID, tHistMIDataZmiany, tHistMIDoKS, "
                                 "tHistMINotaKS) VALUES (1, 45000, -1, :n)"),
                  db::Params{{QStringLiteral("n"), nota}});
    modul->ADSKasy->open();
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 1));
    // Opens the book twice, because the second opening follows the page change and close of the
    // first.
    for (const char* otwarcie : {"first", "again"}) {
        SCOPED_TRACE(otwarcie);
        auto* k = new TfrmKSLista;
        frmKSLista = k;
        k->show();
        // Activating the window and processing events lets layout and sizes settle before widths
        // are measured and keys sent.
        QApplication::setActiveWindow(k);
        QCoreApplication::processEvents();
        auto* siatka = dziecko<QTableView>(k, "grdZmiany");
        QHeaderView* h = siatka->horizontalHeader();
        // Two columns, note and date; the row-selection mark is not counted as a column.
        ASSERT_EQ(siatka->model()->columnCount(), 2);
        EXPECT_EQ(siatka->model()->index(0, 0).data().toString(), nota);
        EXPECT_GE(siatka->columnWidth(0), siatka->fontMetrics().horizontalAdvance(nota));
        EXPECT_EQ(h->length(), siatka->viewport()->width());
        // The inspections page (the one before, past the disabled first pages), then the book
        // closes.
        siatka->setFocus();
        kliknij(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(dziecko<QTabWidget>(k, "AdvOfficePager1")->currentIndex(), 6);
        kliknij(Qt::Key_Escape);
        EXPECT_FALSE(k->isVisible());
        delete k;
    }
}

// The orders page shows the paper form's start and end of the intervention: dates, times and
// the four counters of the current order.
TEST_F(Ksiazka, InterwencjaZDatamiGodzinamiILicznikami) {
    // Dates and times are stored as day numbers and fractions of a day. For example 0.375 × 24 = 9
    // gives "09:00", and 0.5625 × 24 = 13.5 gives "13:30". The test expects day 45000 to show as
    // 15 March 2023.
    con().executeScript(QStringLiteral(
        "UPDATE zlec_kasy SET DataRozPZlec = 45000, CzasRozpZlec = 0.375, tZlecParagStart = 11, "
        "tZlecRapDobowyStart = 12, tZlecZerRamStart = 13, tZlecOgolnyStart = 14, "
        "DatZakZlec = 45001, CzasZakZlec = 0.5625, tZlecParagEnd = 21, tZlecRapDobowyEnd = 22, "
        "tZlecZerRamEnd = 23, tZlecOgolnyEnd = 24 WHERE Id = 1"));
    modul->ADSKasy->open();
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 1));
    auto* k = new TfrmKSLista;
    frmKSLista = k;
    // Page index 5 is the orders page, which shows the current order of register 1.
    dziecko<QTabWidget>(k, "AdvOfficePager1")->setCurrentIndex(5);
    const std::pair<const char*, QString> pola[] = {
        {"DBTextDataRozPZlec", QDate(2023, 3, 15).toString(db::FormatDatyWyswietlanej())},
        {"DBTextCzasRozpZlec", QStringLiteral("09:00")},
        {"DBTexttZlecParagStart", QStringLiteral("11")},
        {"DBTexttZlecRapDobowyStart", QStringLiteral("12")},
        {"DBTexttZlecZerRamStart", QStringLiteral("13")},
        {"DBTexttZlecOgolnyStart", QStringLiteral("14")},
        {"DBTextDatZakZlec", QDate(2023, 3, 16).toString(db::FormatDatyWyswietlanej())},
        {"DBTextCzasZakZlec", QStringLiteral("13:30")},
        {"DBTexttZlecParagEnd", QStringLiteral("21")},
        {"DBTexttZlecRapDobowyEnd", QStringLiteral("22")},
        {"DBTexttZlecZerRamEnd", QStringLiteral("23")},
        {"DBTexttZlecOgolnyEnd", QStringLiteral("24")},
    };
    for (const auto& [nazwa, oczekiwany] : pola)
        EXPECT_EQ(dziecko<QLabel>(k, nazwa)->text(), oczekiwany) << nazwa;
    delete k;
}

}  // namespace

// Page 7 shows the inspection's date, the faults found and the technician by name, nothing else.
TEST_F(Ksiazka, PrzegladyDataNieprawidlowosciIReparant) {
    // Inspection 1 gets a technician and a fault text. Inspection 2 becomes kind 1, so the grid
    // shows one row.
    con().executeScript(QStringLiteral(
        "UPDATE HistPrzegladow SET ReparantID = 2, tHistPrzeglStanKasy = 'Brak plomby' "
        "WHERE IDHistPrzegladow = 1;"
        "UPDATE HistPrzegladow SET tHistPrzeglRodzaj = 1 WHERE IDHistPrzegladow = 2"));
    modul->ADSKasy->open();
    ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), 1));
    auto* k = new TfrmKSLista;
    frmKSLista = k;
    // Index 6 is the seventh page, the inspections.
    dziecko<QTabWidget>(k, "AdvOfficePager1")->setCurrentIndex(6);
    auto* siatka = dziecko<QTableView>(k, "grdPrzeglady");
    QAbstractItemModel* m = siatka->model();
    ASSERT_EQ(m->columnCount(), 3);
    QStringList tytuly;
    for (int i = 0; i < 3; ++i) tytuly << m->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(tytuly, (QStringList{U("Data wykonania"),
                                   U("Stwierdzone nieprawidłowwości działąnia kasy rejestrującej"),
                                   U("Reparant")}));
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 1).data().toString(), U("Brak plomby"));
    // The third column shows the technician's name taken through ReparantID, not the id.
    EXPECT_EQ(m->index(0, 2).data().toString(), U("Ewa Lis"));
    delete k;
}
