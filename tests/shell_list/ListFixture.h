/*
 * Sets up a shared fixture for the list-window tests. An SQL script creates a six-row clients
 * table and a postal-code dictionary. SetUp runs that script and binds the ADSKlienci data set to
 * the table, with a calculated street-and-number field. ListaKlientow declares a client list over
 * that data set. lista() deletes any earlier window before building a new one, so a second call
 * reads the settings the first one stored. Helpers read the search box, the state panel, the
 * current record and whole columns, and TearDown deletes the window and resets the user's rights.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "core/Uprawnienia.h"
#include "core/db/DataSet.h"
#include "shell/list/ListWindow.h"
#include "shell/list/StatusPanels.h"
#include "shell_lookup/LookupFixture.h"
#include "support/FixtureDb.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

namespace rpr::test {

// Clients with addresses, a date and a price; the postal-code dictionary with its regions.
inline const char* kKlienci = R"(
CREATE TABLE Klienci (ID INTEGER PRIMARY KEY AUTOINCREMENT, Kod TEXT(20), Nazwa TEXT(100) NOT NULL,
  Ulica TEXT(50), NrDomu TEXT(10), KodPocztowy TEXT(6), Miasto TEXT(50), Poczta TEXT(50), Nip TEXT(13),
  Typ INTEGER DEFAULT 0, DataWpisu DATETIME, Cena CURRENCY, WojewodztwoID INTEGER, PowiatID INTEGER,
  GminaID INTEGER);
INSERT INTO Klienci (ID, Kod, Nazwa, Ulica, NrDomu, KodPocztowy, Miasto, Nip, Typ, DataWpisu, Cena) VALUES
  (1, 'WAR01', 'Warsztat Kowalski', 'Długa', '5', '20-001', 'Lublin', '5260250274', 0, 46000, 10),
  (2, 'ZAK02', 'Zakład O''Brien', 'Krótka', '7', '79-000', 'Lwów', '', 1, 46001, 20),
  (3, 'LOD03', 'Łódzka spółka 50% zniżki', 'Piotrkowska', '1', '90-001', 'Łódź', '', 0, 46002, 30),
  (4, 'ZAK04', 'Zakopiańska', 'Krupówki', '2', '34-500', 'Zakopane', '', 1, 46003, 40),
  (5, 'ZOR05', 'Żorska hurtownia', 'Rynek', '3', '44-240', 'Żory', '', 0, 46004, 50),
  (6, 'ABC06', 'Sklep 500', 'Armii Krajowej', '9', '00-950', 'Warszawa', '', 1, 46005, 60);
CREATE TABLE Wojewodztwa (ID INTEGER PRIMARY KEY, Wojewodztwo TEXT(23));
CREATE TABLE Powiaty (ID INTEGER PRIMARY KEY, Powiat TEXT(50), WojewodztwoID INTEGER);
CREATE TABLE Gminy (ID INTEGER PRIMARY KEY, Gmina TEXT(50), PowiatID INTEGER);
CREATE TABLE Kody (Id INTEGER PRIMARY KEY, KodPocztowy TEXT(6), Miasto TEXT(50), GminaID INTEGER);
INSERT INTO Wojewodztwa VALUES (3, 'lubelskie');
INSERT INTO Powiaty VALUES (31, 'Lublin', 3);
INSERT INTO Gminy VALUES (311, 'Lublin', 31);
INSERT INTO Kody VALUES (1, '20-001', 'Lublin', 311), (2, '99-999', 'Bez gminy', NULL);
)";

// The fixture list: clients, searched by code, name, street and town.
class ListaKlientow : public list::ListWindow {
public:
    // `akcje` adds the list's own actions before the window is finished.
    explicit ListaKlientow(db::DataSet* ds,
                           const std::function<void(list::ListDeclaration&)>& zmiany = {},
                           QWidget* parent = nullptr,
                           const std::function<void(ListaKlientow&)>& akcje = {})
        : ListWindow(parent) {
        list::ListDeclaration d;
        d.name = QStringLiteral("FormListaKlientow");
        d.caption = QStringLiteral("Klienci");
        d.dataSet = ds;
        d.gridName = QStringLiteral("TabelaKlientow");
        // Nip carries a third flag, and the tests expect its column to stay hidden until the user
        // shows it. UlicaNr is the calculated field, shown under the caption Adres.
        d.columns = {{QStringLiteral("Kod")},
                     {QStringLiteral("Nazwa")},
                     {QStringLiteral("UlicaNr"), QStringLiteral("Adres")},
                     {QStringLiteral("KodPocztowy")},
                     {QStringLiteral("Miasto")},
                     {QStringLiteral("DataWpisu")},
                     {QStringLiteral("Cena")},
                     {QStringLiteral("Nip"), {}, true}};
        // Rows come in Kod order: ABC06, LOD03, WAR01, ZAK02, ZAK04, ZOR05. So first() lands on
        // ABC06 (ID 6), and row 1 is LOD03 (ID 3).
        d.initialSort = QStringLiteral("Kod ASC");
        // Sorting by the calculated UlicaNr column uses the stored Ulica field instead.
        d.sortFields = {{QStringLiteral("UlicaNr"), QStringLiteral("Ulica")}};
        d.search = list::SearchKind::SearchOrFilter;
        // Searching looks in the stored Ulica field, while marking below colours the displayed
        // UlicaNr cells. The Colours test expects "KR" to be marked in "Krótka 7".
        d.searchedColumns = {QStringLiteral("Kod"), QStringLiteral("Nazwa"),
                             QStringLiteral("Ulica"), QStringLiteral("Miasto")};
        d.markedColumns = {QStringLiteral("Kod"), QStringLiteral("Nazwa"),
                           QStringLiteral("UlicaNr"), QStringLiteral("Miasto")};
        d.markMatches = true;
        // There are three status panels: the count caption goes in panel 0, the count in panel 1
        // and the state in panel 2, which is the one stan() reads.
        d.statusPanels = {200, 80, 0};
        d.countPanel = 1;
        d.statePanel = 2;
        d.countCaption = QStringLiteral("Aktualna liczba klientów:");
        d.cancelFilterName = QStringLiteral("ActionAnulujFiltr");
        d.refreshName = QStringLiteral("AcDSRefresh");
        // pickedCode() is expected to return this field of the chosen row.
        d.resultCodeField = QStringLiteral("Kod");
        // Stored settings let the Storage tests see the radio choice and the column layout carried
        // over to the next window of the same name.
        d.storeSettings = true;
        // Test-specific changes run after every default above, so they can override any of them,
        // e.g. gridName or hidePickWithoutRight.
        if (zmiany) zmiany(d);
        declare(std::move(d));
        // It runs after declare(), so inside it the window already has its data set and can look
        // up the actions it has just added with action().
        if (akcje) akcje(*this);
        finishCreate();
    }
    using list::ListWindow::addListAction;
    using list::ListWindow::onGridDoubleClick;
    // These count the listShown and listClosed calls, so tests can check that showing and closing
    // each reach the window exactly once.
    int pokazano = 0;
    int zamknieto = 0;

protected:
    void listShown() override { ++pokazano; }
    void listClosed() override { ++zamknieto; }
};

// A clock that moves 12 ms on every reading.
class TykajacyUi : public ScriptedUi {
public:
    // Returns the current value and then adds 12, so successive readings differ by exactly 12 ms.
    qint64 tickMs() override {
        const qint64 t = tick;
        tick += 12;
        return t;
    }
};

class ListTest : public ::testing::Test {
protected:
    TestEnv env;
    FixtureDb db;
    TykajacyUi ui;
    ReczneZegary zegary;
    db::DataSet klienci;
    QPointer<ListaKlientow> okno;

    // The script must run before the data set is bound, because SELECT * FROM Klienci needs the
    // table. The calc handler joins street and number, so Długa and 5 give "Długa 5". Rights are
    // reset so no test starts with another's grants.
    void SetUp() override {
        db.conn().executeScript(QString::fromUtf8(kKlienci));
        klienci.setObjectName(QStringLiteral("ADSKlienci"));
        klienci.setConnection(&db.conn());
        klienci.setCommandText(QStringLiteral("SELECT * FROM Klienci"));
        klienci.addCalculatedField(QStringLiteral("UlicaNr"), db::FieldType::String, 70);
        klienci.onCalcFields = [](db::DataSet& ds) {
            ds.fieldByName(QStringLiteral("UlicaNr"))
                .setAsString(ds.fieldByName(QStringLiteral("Ulica")).asString() + QLatin1Char(' ') +
                             ds.fieldByName(QStringLiteral("NrDomu")).asString());
        };
        PrawaUzytkownika = {};
    }

    // Deleting through the QPointer does nothing if the window is already gone, since data() is
    // then null.
    void TearDown() override {
        delete okno.data();
        PrawaUzytkownika = {};
    }

    // The previous window is deleted before the new one is built, so calling this twice behaves
    // like a restart that reads the settings the first window stored.
    ListaKlientow& lista(const std::function<void(list::ListDeclaration&)>& zmiany = {}) {
        delete okno.data();
        okno = new ListaKlientow(&klienci, zmiany);
        okno->resize(900, 500);
        return *okno;
    }

    QLineEdit* pole() { return okno->findChild<QLineEdit*>(QStringLiteral("EdWyszukaj")); }
    QString stan() { return okno->statusBar()->panelText(2); }
    QString kod() { return klienci.fieldByName(QStringLiteral("Kod")).asString(); }
    int id() { return klienci.fieldByName(QStringLiteral("ID")).asInteger(); }
    // Counts the beep events recorded by the scripted UI.
    int piski() {
        int n = 0;
        for (const Pokazane& p : ui.pokazane) n += p.rodzaj == QLatin1String("beep");
        return n;
    }
    // Collects one column for every row by row index through rowValue, rather than by stepping
    // through records.
    QStringList kolumna(const QString& pole) {
        QStringList w;
        const int f = klienci.fieldByName(pole).index();
        for (int i = 0; i < klienci.recordCount(); ++i) w << klienci.rowValue(i, f).toString();
        return w;
    }
    void wpiszDoPola(const QString& tekst) { wpisz(pole(), tekst); }
};

}  // namespace rpr::test
