#pragma once

#include <gtest/gtest.h>

#include "BazaRejestrow.h"
#include "shell_lookup/LookupFixture.h"

namespace rpr::test {

// Offices with prefixes (office 4 has a taxpayer), districts, communes and postal codes, and VAT
// rates that goods (8) and order items (9) use.
inline const char* kWierszeSlownikow = R"(
DELETE FROM us;
INSERT INTO us (Id, Kod, Nazwa) VALUES (1, 'Łódź-Bałuty', 'US Łódź-Bałuty'), (2, 'Warszawa-Mokotów', 'US Mokotów'),
  (3, 'WARSZAWA-WOLA', 'US Wola'), (4, 'Kraków', 'US Kraków'), (5, 'ABC', 'US Abc');
INSERT INTO NIP (Id, Prefix, USID) VALUES (1, '526', 2), (2, '527', 2), (3, '725', 1);
INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, UrzadSkarbowyID) VALUES (1, 'F1', 'Firma', 4);
INSERT INTO Powiaty (ID, Powiat, WojewodztwoID) VALUES (1, 'WARSZAWA', 7), (2, 'ŁÓDŹ', 5);
INSERT INTO Gminy (ID, Gmina, PowiatID) VALUES (1, 'MOKOTÓW', 1), (2, 'BAŁUTY', 2);
INSERT INTO Kody (Id, KodPocztowy, Miasto, GminaID) VALUES (1, '00-950', 'WARSZAWA', 1), (2, '00-901', 'WARSZAWA', 1),
  (3, '91-001', 'ŁÓDŹ', 2), (4, '02-495', 'O''KONIOR', 1), (5, '05-800', 'ŁOMIANKI 00-9', 1);
INSERT INTO TTowary (IDTowaru, KodTowaru, Nazwa, VatID) VALUES (1, 'T1', 'Towar', 8);
INSERT INTO PozDZlec (IDPozDZlec, newIDZlecenia, VATID) VALUES (1, 1001, 9);
)";

// The registries' fixture over the rows above, with hand-fired timers.
class BazaSlownikow : public BazaRejestrow {
protected:
    BazaSlownikow() : BazaRejestrow(kWierszeSlownikow) {}
    int piski() const {
        int n = 0;
        for (const Pokazane& p : ui.pokazane) n += p.rodzaj == QLatin1String("beep");
        return n;
    }

    ReczneZegary zegary;
};

}  // namespace rpr::test
