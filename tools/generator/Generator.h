#pragma once

#include <QString>
#include <QtGlobal>

struct sqlite3;

namespace rpr::gen {

// How big the generated service company is (scale 1: about 20,000 taxpayers, 60,000 places,
// 50,000 registers, 200,000 inspections, 100,000 orders with 400,000 items, 20,000 devices).
struct Rozmiary {
    int podatnicy = 20000;
    int miejsca = 60000;
    int kasy = 50000;
    int przeglady = 200000;
    int zlecenia = 100000;
    int pozycje = 400000;
    int urzadzenia = 20000;
    static Rozmiary wSkali(double skala);
};

// Fills a database of schema version 1 or 38 with a realistic company: Polish names and
// addresses, manufacturers, models, technicians with ID cards, tax offices, taxpayers with
// their places, registers with their technicians, inspections, devices with their kinds,
// models and inspections, orders and their items (at
// version 1 only what its tables hold). The same seed gives the same rows.
void Generuj(sqlite3* db, int wersja, quint64 ziarno, const Rozmiary& r);

}  // namespace rpr::gen
