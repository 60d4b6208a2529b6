#pragma once

#include "BazaEksportu.h"
#include "core/Szyfr.h"
#include "core/moduly/TModul_bazy.h"
#include "exchange/rzs/PolaczenieRZS.h"
#include "support/SerwerHttp.h"

namespace rpr::test {

// The export fixture with a loopback https server the client trusts, and manufacturer 1 pointed
// at it.
class BazaRZS : public BazaEksportu {
protected:
    BazaRZS() : serwer(SerwerHttp::Szyfrowanie::Tls) { UstawieniaKlientaRZS() = {30000, {serwer.certyfikat()}}; }
    ~BazaRZS() override { UstawieniaKlientaRZS() = {}; }
    // Manufacturer 1's NIP with dashes and its API columns, key and password enciphered (an
    // empty one stays empty); the current row of ADSProducent.
    void producent(const QString& klucz, const QString& haslo = QStringLiteral("tajne")) {
        con().execute(QStringLiteral("UPDATE Producent SET NIP = '123-456-32-18', RZSAPIUrl = '%1', "
                                     "RZSAPIKey = '%2', RZSAPIUser = 'jan', RZSAPIPass = '%3' WHERE Id = 1")
                          .arg(serwer.adres(QStringLiteral("/api")).toString(),
                               klucz.isEmpty() ? QString() : Zaszyfruj(klucz),
                               haslo.isEmpty() ? QString() : Zaszyfruj(haslo)));
        db::TqvADODataSet& prod = *Modul_bazy->ADSProducent;
        if (prod.active()) prod.requery(); else prod.open();
        ASSERT_TRUE(prod.locate(QStringLiteral("Id"), 1));
    }

    SerwerHttp serwer;
};

}  // namespace rpr::test
