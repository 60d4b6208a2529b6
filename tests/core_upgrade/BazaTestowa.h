#pragma once

#include <QString>
#include <QVariant>

#include "core/db/Connection.h"
#include "core/upgrade/Aktualizacja.h"

namespace rpr::test {

// The base script shipped beside the programs.
QString SkryptBazowy();
// Creates a version-1 database from the base script; with `zWierszami` also the fixture rows.
void UtworzBazeV1(const QString& plik, bool zWierszami = false);
// Runs the built-in steps from the database's version until it reaches `doWersji`, on an
// upgrade object whose connection is open. Step 21 reads a reference file without offices,
// placed beside the database when none is there. Questions of the steps are answered No.
void DoWersji(TdmAktualizacje& a, int doWersji);
// A tax-office reference file (table us_new) with the given rows, each of the 14 columns in
// the order SERW_ID, KOD_US, NOVITUS_ID, Kod, Kod_RPR, Nazwa, Ulica, NrDomu, KodPocztowy,
// Miejscowosc, Telefon1, Fax, Email, NACZELNIK.
void UtworzPlikUrzedow(const QString& plik, const QList<QVariantList>& wiersze = {});
// Opens the upgrade connection exclusively.
void Otworz(TdmAktualizacje& a, const QString& plik);
// Creates a database at `wersja` (0 = version 1 with the version row holding 0).
void UtworzBazeWWersji(const QString& plik, int wersja, bool zWierszami = false);
int WersjaBazy(const QString& plik);
QVariant Wartosc(db::Connection& c, const QString& sql);
// A step that changes nothing, for the steps not built here.
void KrokPusty(TdmAktualizacje&);

}  // namespace rpr::test
