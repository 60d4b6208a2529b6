// The order items' save on the generated large company: 20 items of a register order with an
// inspection and a fiscal memory replacement (the event windows scripted) written with the order's
// totals and flags in one transaction, beside the raw SQLite C API writing the same rows in one
// transaction, with the look-ups the program must do.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <algorithm>
#include <vector>

#include "OknaMain.h"
#include "OknaZdarzenTestowe.h"
#include "core/Uprawnienia.h"
#include "orders/RegulyPozycji.h"

using namespace rpr;
using namespace rpr::bench;

namespace {

constexpr int kPrzeglad = 900001, kWymiana = 900002, kZwykly = 900003;

struct Zlecenie {
    qint64 id = 0;
    qint64 newId = 0;
    qint64 kasaId = 0;
    int rok = 0;
};

Zlecenie& zlecenie() {
    static Zlecenie z;
    return z;
}

QStringList wywolania;
int wynikOkna = 1;

// An open order of an active register, the special goods, the scripted windows.
void przygotuj() {
    PrawaUzytkownika.CanInsert = PrawaUzytkownika.CanEdit = true;
    TModul_bazy& m = modul();
    db::Connection& c = m.ADOConReparant;
    c.executeScript(QStringLiteral(
        "INSERT OR IGNORE INTO TTowary (IDTowaru, KodTowaru, Nazwa, VatID, RodzajID, "
        "CenaSprzedazy) VALUES "
        "(900001, 'PRZ', 'Przegląd', 8, 3, 80), (900002, 'WYM', 'Wymiana PF', 8, 4, 300), "
        "(900003, 'ROL', 'Rolka', 8, NULL, 2)"));
    const auto w = c.rows(QStringLiteral(
        "SELECT z.Id, z.newID, z.KasaID, z.Rok FROM zlec_kasy z JOIN kasy k ON k.Id = z.KasaID "
        "WHERE z.Status = 0 AND k.Status = 1 AND z.newID IS NOT NULL ORDER BY z.Id LIMIT 1"));
    if (w.empty()) return;
    zlecenie() = {w[0][0].toLongLong(), w[0][1].toLongLong(), w[0][2].toLongLong(),
                  w[0][3].toInt()};
    db::DataSet& z = *m.ADSZlecKas;
    z.open();  // opening sets the current year; the order's year follows
    z.setParameter(QStringLiteral("Status"), 0);
    z.setParameter(QStringLiteral("Status2"), 0);
    z.setParameter(QStringLiteral("Rok"), zlecenie().rok);
    z.requery();
    m.ADSKasy->open();
    test::ZarejestrujOknaZdarzenTestowe(m, wywolania, wynikOkna);
}

// The order opened with no special service and 20 new items typed.
void wpiszPozycje(RegulyPozycji& r) {
    TModul_bazy& m = modul();
    m.ADOConReparant.execute(QStringLiteral("UPDATE zlec_kasy SET Specjalne = 0 WHERE Id = :id"),
                             db::Params{{QStringLiteral("id"), zlecenie().id}});
    m.ADSZlecKas->requery();
    m.ADSZlecKas->locate(QStringLiteral("Id"), zlecenie().id);
    r.Otworz();
    db::DataSet& p = *m.ADSPozDZlec;
    for (int i = 0; i < 20; ++i) {
        p.append();
        p.fieldByName(QStringLiteral("IDTowaru"))
            .setAsInteger(i == 3    ? kPrzeglad
                          : i == 11 ? kWymiana
                                    : kZwykly);
        p.fieldByName(QStringLiteral("Ilosc")).setAsFloat(i + 1);
        p.post();
    }
}

void ZapisPozycji_Nasze(benchmark::State& s) {
    if (zlecenie().id == 0) return s.SkipWithError("no open register order");
    RegulyPozycji r(modul());
    int zapisane = 0;
    for (auto _ : s) {
        s.PauseTiming();
        wpiszPozycje(r);
        s.ResumeTiming();
        zapisane += r.Zapisz(true) ? 1 : 0;
        s.PauseTiming();
        r.Zakoncz(true);
        s.ResumeTiming();
    }
    s.counters["zapisane"] = zapisane;
}
BENCHMARK(ZapisPozycji_Nasze)->Unit(benchmark::kMillisecond);

// The same look-ups (the kinds of the order's goods, the new unique number's owner) and the same
// rows: 20 items, the inspection row, the register's inspection dates, the replacement row, the
// register's new number, the order's totals and flags.
void ZapisPozycji_SurowySQLite(benchmark::State& s) {
    if (zlecenie().id == 0) return s.SkipWithError("no open register order");
    sqlite3* db = modul().ADOConReparant.handle();
    auto przygotowane = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    };
    const Zlecenie& z = zlecenie();
    for (auto _ : s) {
        // The look-ups: the kind of every goods on the order (those already written and the
        // new ones), each once.
        sqlite3_stmt* towary =
            przygotowane("SELECT DISTINCT IDTowaru FROM PozDZlec WHERE newIDZlecenia = ?");
        sqlite3_bind_int64(towary, 1, z.newId);
        std::vector<sqlite3_int64> ids{kZwykly, kPrzeglad, kWymiana};
        while (sqlite3_step(towary) == SQLITE_ROW) {
            const sqlite3_int64 id = sqlite3_column_int64(towary, 0);
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
        sqlite3_finalize(towary);
        sqlite3_stmt* rodzaj = przygotowane("SELECT RodzajID FROM TTowary WHERE IDTowaru = ?");
        int specjalne = 0;
        for (const sqlite3_int64 id : ids) {
            sqlite3_bind_int64(rodzaj, 1, id);
            if (sqlite3_step(rodzaj) == SQLITE_ROW) specjalne |= sqlite3_column_int(rodzaj, 0);
            sqlite3_reset(rodzaj);
        }
        sqlite3_finalize(rodzaj);
        benchmark::DoNotOptimize(specjalne);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* poz = przygotowane(
            "INSERT INTO PozDZlec (newIDZlecenia, IDTowaru, KodTowaru, Towar, CenaNetto, Ilosc, "
            "Upust, VAT, VATID, "
            "DataWpisania) VALUES (?, ?, 'ROL', 'Rolka', 2, ?, 0, 23, 8, 46097)");
        for (int i = 0; i < 20; ++i) {
            sqlite3_bind_int64(poz, 1, z.newId);
            sqlite3_bind_int(poz, 2, i == 3 ? kPrzeglad : i == 11 ? kWymiana : kZwykly);
            sqlite3_bind_double(poz, 3, i + 1);
            sqlite3_step(poz);
            sqlite3_reset(poz);
        }
        sqlite3_finalize(poz);
        sqlite3_stmt* st = przygotowane(
            "INSERT INTO HistPrzegladow (KasaID, DataWykonania, NaIleMiesiecy, newIDZlecenia) "
            "VALUES (?, 46097, 12, ?)");
        sqlite3_bind_int64(st, 1, z.kasaId);
        sqlite3_bind_int64(st, 2, z.newId);
        sqlite3_step(st);
        sqlite3_finalize(st);
        st = przygotowane(
            "UPDATE kasy SET DataOstPrzegladu = 46097, DataNastPrzegladu = 46462 WHERE Id = ?");
        sqlite3_bind_int64(st, 1, z.kasaId);
        sqlite3_step(st);
        sqlite3_finalize(st);
        st = przygotowane(
            "INSERT INTO WymModulow (KasaID, StaryNrUn, NowyNrUn, DataOdczytu, DataFiskalizacji, "
            "newIDZlecenia) "
            "SELECT Id, NrUnikatowy, 'NEW00000001', 46097, 46097, ? FROM kasy WHERE Id = ?");
        sqlite3_bind_int64(st, 1, z.newId);
        sqlite3_bind_int64(st, 2, z.kasaId);
        sqlite3_step(st);
        sqlite3_finalize(st);
        // The new unique number is nobody else's.
        st = przygotowane("SELECT Id FROM kasy WHERE NrUnikatowy = 'NEW00000001' AND Id <> ? LIMIT 1");
        sqlite3_bind_int64(st, 1, z.kasaId);
        benchmark::DoNotOptimize(sqlite3_step(st));
        sqlite3_finalize(st);
        st = przygotowane("UPDATE kasy SET NrUnikatowy = 'NEW00000001' WHERE Id = ?");
        sqlite3_bind_int64(st, 1, z.kasaId);
        sqlite3_step(st);
        sqlite3_finalize(st);
        st = przygotowane(
            "UPDATE zlec_kasy SET WartoscZlecNetto = 800, WartoscZlecBrutto = 984, Specjalne = 12 "
            "WHERE Id = ?");
        sqlite3_bind_int64(st, 1, z.id);
        sqlite3_step(st);
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(ZapisPozycji_SurowySQLite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return UruchomBenchmarkiOkien(argc, argv, przygotuj);
}
