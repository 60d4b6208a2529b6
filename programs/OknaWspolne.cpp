#include "programs/OknaWspolne.h"

#include "exchange/hub/TransferDProd.h"
#include "orders/ZakZlecKas.h"
#include "printouts/Rejestracja.h"
#include "registers/Fiskalizacja.h"
#include "registers/InicjKasy.h"
#include "registers/Kasy.h"
#include "registers/NowaKasa.h"
#include "registers/TypKasy.h"
#include "registers/WymianaModulu.h"
#include "registries/UstawZNovitus.h"

namespace rpr {

void ZarejestrujOknaWspolne() {
    ZarejestrujOknaRejestrow();
    ZarejestrujWydruki();
    ZarejestrujTypyKas();
    ZarejestrujOknoKasy();
    ZarejestrujNowaKase();
    ZarejestrujInicjKasy();
    ZarejestrujFiskalizacje();
    ZarejestrujWymianeModulu();
    ZarejestrujOknaZlecen();
    ZarejestrujEksport();
}

}  // namespace rpr
