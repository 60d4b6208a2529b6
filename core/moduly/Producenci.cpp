/*
 * Holds the rules for a firm in the Producent table. A chain of reference checks returns the first
 * reason the firm may not be deleted, and the delete removes the firm's ProdKontakty rows together
 * with the firm. A fixed list pairs each export template item with its stored value and decides
 * which controls each item shows. Stored secrets pass through the string cipher, and empty values
 * are kept empty.
 */
#include "core/moduly/Producenci.h"

#include "core/FunkcjeBazy.h"
#include "core/Szyfr.h"
#include "core/db/DataSet.h"

namespace rpr {

// Checks run in a fixed order and return at the first hit: register models, repairers' licences,
// registers, then device models with the firm as manufacturer and then as service. An empty result
// means no reference was found.
QString PowodOdmowyUsunieciaProducenta(qint64 id, const QString& kod) {
    if (CzyIstniejeInt(QStringLiteral("Kasy_typ"), QStringLiteral("ProducentID"), id))
        return QStringLiteral(
            "W kartotece typów/model kas istnieją) modele kas tego Producenta/Importera.\r\nUsuń "
            "te "
            "typy/modele aby usunąć Producenta/Importera!");
    if (CzyIstniejeInt(QStringLiteral("Legitymacje"), QStringLiteral("IDProducenta"), id))
        return QStringLiteral(
            "Jeden lub więcej reparantów posiada legitymację tego tego "
            "Producenta/Importera.\r\nUsuń te "
            "legitymację (pewnie i tak straciły ważność) aby usunąć tą firmę!");
    if (CzyIstniejeInt(QStringLiteral("Kasy"), QStringLiteral("ProducentID"), id))
        return QStringLiteral(
            "W kartotece kas są kasy przypisane do tego Producenta/Importera.\r\nAby usunąć tą "
            "firmę "
            "musisz usunąć wszystkie powiązane z nią kasy!");
    // Shared ending of both device-model messages, where kod is inserted verbatim.
    const QString koniec = QStringLiteral(
        "\r\nAby usunąć tą firmę musisz usunąć jej wszelkie powiązania z urządzeniami");
    if (CzyIstniejeInt(QStringLiteral("TModelUrzadzenia"), QStringLiteral("ProducentID"), id))
        return QStringLiteral("W kartotece modeli są urządzenia dla których ") + kod +
               QStringLiteral(" jest producentem ") + koniec;
    if (CzyIstniejeInt(QStringLiteral("TModelUrzadzenia"), QStringLiteral("SerwisID"), id))
        return QStringLiteral("W kartotece modeli są urządzenia dla których ") + kod +
               QStringLiteral(" jest serwisem ") + koniec;
    return {};
}

void UsunProducentaZKontaktami(db::DataSet& producenci) {
    db::Connection& c = *producenci.connection();
    // The contacts are deleted by the firm's ID before the firm row itself, and both steps are
    // committed together by t.commit().
    db::Transakcja t(c);
    c.execute(QStringLiteral("DELETE FROM ProdKontakty WHERE ProducentID = :ID"),
              db::Params{{QStringLiteral("ID"),
                          producenci.fieldByName(QStringLiteral("ID")).asLargeInt()}});
    producenci.deleteRecord();
    t.commit();
}

const QList<SzablonEksportu>& SzablonyEksportu() {
    // The stored values are not consecutive, since no item stores 2.
    static const QList<SzablonEksportu> s{
        {QStringLiteral("Szablon ogólny"), 0},         {QStringLiteral("NOVITUS plik csv "), 1},
        {QStringLiteral("POSNET Raport zbiorczy"), 3}, {QStringLiteral("API RZS "), 4},
        {QStringLiteral("ELZAB system EKKR"), 5},      {QStringLiteral("XML dla EMAR"), 6}};
    return s;
}

// Searches linearly by stored value. A stored 3 gives index 2 (POSNET), a null QVariant reads as 0
// and gives index 0, and a stored 2 gives -1.
int IndeksSzablonu(const QVariant& wartosc) {
    const QList<SzablonEksportu>& s = SzablonyEksportu();
    for (int i = 0; i < s.size(); ++i)
        if (s[i].wartosc == wartosc.toInt()) return i;  // no value reads as 0
    return -1;
}

// The index is the combo position, not the stored value: index 3 is the fourth item, whose stored
// value is 4. A name containing both substrings is decided by the RZS test.
bool WidocznaKontrolkaSzablonu(const QString& nazwaKontrolki, int indeks) {
    if (nazwaKontrolki.contains(QLatin1String("RZS"))) return indeks == 3;
    if (nazwaKontrolki.contains(QLatin1String("PartnerID"))) return indeks == 1;
    return true;
}

// An empty stored value returns empty without reaching the cipher, and ZapiszSekret does the same,
// so an empty secret round-trips as empty.
QString OdczytajSekret(const QVariant& zapisany) {
    const QString t = zapisany.toString();
    return t.isEmpty() ? QString() : Odszyfruj(t);
}

QString ZapiszSekret(const QString& jawny) {
    return jawny.isEmpty() ? QString() : Zaszyfruj(jawny);
}

}  // namespace rpr
