/*
 * Runs the registration functions of the register, printout, order, exchange and registry modules
 * as one call, in a fixed order, so that a program's main can register them all before starting.
 * rira's main calls it before UruchomProgram.
 */
#include "programs/OknaWspolne.h"

#include "exchange/hub/TransferDProd.h"
#include "exchange/rzs/PolaczenieRZS.h"
#include "orders/PozycjeDZlecen.h"
#include "orders/ZakZlecKas.h"
#include "printouts/Rejestracja.h"
#include "registers/Fiskalizacja.h"
#include "registers/Historia.h"
#include "registers/InicjKasy.h"
#include "registers/Kasy.h"
#include "registers/ListaKas.h"
#include "registers/NowaKasa.h"
#include "registers/PoprDanePrzeglKasy.h"
#include "registers/ProtOdczytu.h"
#include "registers/SzukajKasy.h"
#include "registers/TypKasy.h"
#include "registers/WykPrzegladu.h"
#include "registers/WymianaModulu.h"
#include "registers/ZamianySeryjne.h"
#include "registers/Zlikwiduj.h"
#include "registries/UstawZNovitus.h"

namespace rpr {

// The first five calls match, in the same order, the ones standard/main.cpp makes itself. The
// remaining calls happen only through this function.
void ZarejestrujOknaWspolne() {
    ZarejestrujOknaRejestrow();
    ZarejestrujWydruki();
    ZarejestrujTypyKas();
    ZarejestrujSzukanieKas();
    ZarejestrujListeKas();
    ZarejestrujOknoKasy();
    ZarejestrujNowaKase();
    ZarejestrujInicjKasy();
    ZarejestrujFiskalizacje();
    ZarejestrujWymianeModulu();
    ZarejestrujHistorie();
    ZarejestrujZamianySeryjne();
    ZarejestrujZlikwiduj();
    ZarejestrujProtOdczytu();
    ZarejestrujWykPrzegladu();
    ZarejestrujPoprDanePrzeglKasy();
    ZarejestrujOknaZlecen();
    ZarejestrujPozycjeZlecen();
    ZarejestrujEksport();
    ZarejestrujPolaczenieRZS();
}

}  // namespace rpr
