/*
 * Builds a fresh SQLite database per fixture inside a temporary folder. The constructor creates
 * the file, opens it in create mode and runs the script from schema(). The script makes six tables
 * and one view over kasy, then fills them with a few rows. The script is read as UTF-8 text.
 */
#include "support/FixtureDb.h"

namespace rpr::test {

// Rows match by value, with no declared keys: TFirmy.USID to us, the PodatnikID columns to TFirmy,
// kasy.MInstalID to TMInstal, zlec_kasy.KasaID to kasy, and PozDZlec.newIDZlecenia to
// zlec_kasy.newID. Order 1002 has items 200 + 50.5 = 250.5, its Kwota, and order 1001 has 100.
// Dates are plain numbers. The rows include nulls, a zero date, a doubled quote and Polish
// letters.
const char* FixtureDb::schema() {
    return R"SQL(
CREATE TABLE us (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nazwa TEXT(50), Kod TEXT(10));
CREATE TABLE TFirmy (Id INTEGER PRIMARY KEY AUTOINCREMENT, Kodfirmy TEXT(20), Nazwa TEXT(100) NOT NULL,
  Nip TEXT(13), USID INTEGER, Aktywny BOOLEAN NOT NULL DEFAULT 0, DataWpisu DATETIME, Saldo CURRENCY);
CREATE TABLE TMInstal (Id INTEGER PRIMARY KEY AUTOINCREMENT, PodatnikID INTEGER, Ulica TEXT(50), Miasto TEXT(40));
CREATE TABLE kasy (Id INTEGER PRIMARY KEY AUTOINCREMENT, NrUnikatowy TEXT(13), NrFabryczny TEXT(20),
  PodatnikID INTEGER, MInstalID INTEGER, Status INTEGER DEFAULT 1, DataPrzegl DATETIME,
  Wybrana BOOLEAN NOT NULL DEFAULT 0, Uwagi TEXT);
CREATE VIEW k_Kasy AS SELECT Id, NrUnikatowy AS kNrUnikatowy, NrFabryczny AS kNrFabryczny,
  PodatnikID AS kPodatnikID, Status AS kStatus, DataPrzegl AS kDataPrzegl, Wybrana AS kWybrana FROM kasy;
CREATE TABLE zlec_kasy (Id INTEGER PRIMARY KEY AUTOINCREMENT, newID INTEGER, KasaID INTEGER, Opis TEXT(100),
  Kwota CURRENCY, Status INTEGER DEFAULT 0);
CREATE TABLE PozDZlec (IDPozDZlec INTEGER PRIMARY KEY AUTOINCREMENT, newIDZlecenia INTEGER, Nazwa TEXT(50),
  Ilosc DOUBLE, Cena CURRENCY);
INSERT INTO us (Id, Nazwa, Kod) VALUES (1, 'Urząd Skarbowy Łódź-Bałuty', '1008'), (2, 'Pierwszy Urząd Skarbowy w Krakowie', '1206');
INSERT INTO TFirmy (Id, Kodfirmy, Nazwa, Nip, USID, Aktywny, DataWpisu, Saldo) VALUES
  (1, 'ŻAK', 'Żak Sp. z o.o.', '5260250274', 1, 1, 45000.0, 1234.5),
  (2, 'ABC', 'ABC Handel', '1234563218', 2, 0, 45100.5, 0),
  (3, 'ŁAN', 'Łan i Syn', NULL, 1, 1, NULL, NULL),
  (4, 'ZEB', 'Zebra ''Kwiaciarnia''', '9999999999', 2, 1, 0, 10.25);
INSERT INTO TMInstal (Id, PodatnikID, Ulica, Miasto) VALUES (1, 1, 'Piotrkowska 1', 'Łódź'), (2, 2, 'Floriańska 5', 'Kraków');
INSERT INTO kasy (Id, NrUnikatowy, NrFabryczny, PodatnikID, MInstalID, Status, DataPrzegl, Wybrana) VALUES
  (1, 'ABC12345678', 'F-001', 1, 1, 1, 45300.0, 0),
  (2, 'ABD12345678', 'F-002', 1, 1, 1, NULL, 1),
  (3, 'XY12345678', 'F-003', 2, 2, 2, 45200.0, 0);
INSERT INTO zlec_kasy (Id, newID, KasaID, Opis, Kwota) VALUES (1, 1001, 1, 'Przegląd', 100), (2, 1002, 3, 'Naprawa', 250.5);
INSERT INTO PozDZlec (newIDZlecenia, Nazwa, Ilosc, Cena) VALUES (1001, 'Przegląd techniczny', 1, 100), (1002, 'Wymiana', 1, 200), (1002, 'Dojazd', 1, 50.5);
)SQL";
}

// dir_ is declared before path_ and conn_, so the folder exists before the path is built from it.
// Members are destroyed in reverse, so the connection closes before the folder is removed.
FixtureDb::FixtureDb() : path_(dir_.filePath(QStringLiteral("reparant.mdb"))), conn_(std::make_unique<rpr::db::Connection>()) {
    conn_->open(path_, rpr::db::Connection::Tryb::Create);
    conn_->executeScript(QString::fromUtf8(schema()));
}

}  // namespace rpr::test
