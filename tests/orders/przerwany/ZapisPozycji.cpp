// Saves an order of 20 items with an inspection and a fiscal memory replacement on the database
// given, and kills itself with SIGKILL at a chosen point of the save:
//   rpr_zapis_pozycji <file> <mode> <n>
// mode "zapis": before the n-th statement that writes or ends a transaction level; "krok": at the
// n-th progress call of the database engine (inside statements, the commit included); n = 0 runs
// the save to its end. Prints "zapisow=<statements that write> krokow=<progress calls> wynik=<1
// saved, 0 not>".
#include <sqlite3.h>

#include <QApplication>
#include <csignal>
#include <cstdio>

#include "OknaZdarzenTestowe.h"
#include "core/Sciezki.h"
#include "core/Uprawnienia.h"
#include "orders/RegulyPozycji.h"
#include "support/ScriptedUi.h"

using namespace rpr;

namespace {

class Plik : public ZrodloSciezek {
public:
    explicit Plik(QString p) : plik_(std::move(p)) {}
    QString PlikBazDanych() const override { return plik_; }
    QString PlikNumeracji() const override { return {}; }
    bool PokazModalnie() override { return false; }

private:
    QString plik_;
};

struct Licznik {
    bool krok = false;
    long zabij = 0;
    long zapisow = 0;
    long krokow = 0;
} licznik;

// Statements that write, and the transaction's own (BEGIN, SAVEPOINT, RELEASE, COMMIT).
int przyZapisie(unsigned, void*, void* p, void*) {
    auto* st = static_cast<sqlite3_stmt*>(p);
    const QByteArray sql = QByteArray(sqlite3_sql(st)).trimmed().toUpper();
    const bool transakcja = sql.startsWith("BEGIN") || sql.startsWith("SAVEPOINT") ||
                            sql.startsWith("RELEASE") || sql.startsWith("COMMIT");
    if (sqlite3_stmt_readonly(st) && !transakcja) return 0;
    ++licznik.zapisow;
    if (!licznik.krok && licznik.zapisow == licznik.zabij) std::raise(SIGKILL);
    return 0;
}

int przyKroku(void*) {
    ++licznik.krokow;
    if (licznik.krok && licznik.krokow == licznik.zabij) std::raise(SIGKILL);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) return 2;
    licznik.krok = qstrcmp(argv[2], "krok") == 0;
    licznik.zabij = std::atol(argv[3]);
    Plik sciezka(QString::fromLocal8Bit(argv[1]));
    UstawSciezki(&sciezka);
    test::ScriptedUi ui;
    PrawaUzytkownika.CanInsert = PrawaUzytkownika.CanEdit = true;
    TModul_bazy modul;
    Modul_bazy = &modul;
    QStringList wywolania;
    int wynikOkna = 1;
    test::ZarejestrujOknaZdarzenTestowe(modul, wywolania, wynikOkna);

    db::DataSet& z = *modul.ADSZlecKas;
    z.setParameter(QStringLiteral("Status"), 0);
    z.setParameter(QStringLiteral("Status2"), 1);
    z.setParameter(QStringLiteral("Rok"), 2026);
    z.open();
    if (!z.locate(QStringLiteral("Id"), 1)) return 3;
    RegulyPozycji reguly(modul);
    reguly.Otworz();
    db::DataSet& p = *modul.ADSPozDZlec;
    for (int i = 0; i < 20; ++i) {
        p.append();
        p.fieldByName(QStringLiteral("IDTowaru")).setAsInteger(i == 3 ? 13 : i == 11 ? 14 : 15);
        p.fieldByName(QStringLiteral("Ilosc")).setAsFloat(i + 1);
        p.post();
    }
    sqlite3* baza = modul.ADOConReparant.handle();
    sqlite3_trace_v2(baza, SQLITE_TRACE_STMT, przyZapisie, nullptr);
    sqlite3_progress_handler(baza, 20, przyKroku, nullptr);
    const bool zapisano = reguly.Zapisz(true);
    sqlite3_progress_handler(baza, 0, nullptr, nullptr);
    sqlite3_trace_v2(baza, 0, nullptr, nullptr);
    std::printf("zapisow=%ld krokow=%ld wynik=%d\n", licznik.zapisow, licznik.krokow,
                zapisano ? 1 : 0);
    Modul_bazy = nullptr;
    return zapisano ? 0 : 1;
}
