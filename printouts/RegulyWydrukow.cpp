/*
 * Builds the query texts, filters, template names and labels that the printout windows need, as
 * plain functions with no window involved. Warunki appends conditions to a project's SQL.
 * UstawWarunkiZlecen and UstawWarunkiPrzegladow each start a Warunki from the given SQL, add
 * status, key and date conditions in a fixed order, and return the text with its bound parameters
 * in a Zapytanie. Today's date arrives as the `dzis` argument, so every result depends only on the
 * arguments, except CzyUpust, which queries the connection.
 */
#include "printouts/RegulyWydrukow.h"

#include "core/db/DzienSerial.h"

namespace rpr::wydruki {

void Warunki::Dodaj(const QString& warunek) {
    // The condition is appended right after the keyword, so each condition must carry its own
    // leading space. For example, " a" then " b" on "SELECT * FROM t" gives "SELECT * FROM t WHERE
    // a AND b". The first condition always adds WHERE, so the starting SQL must not already have
    // one.
    sql_ += (pierwszy_ ? QStringLiteral(" WHERE") : QStringLiteral(" AND")) + warunek;
    pierwszy_ = false;
}

void UstawZakres(Zapytanie& z, Warunki& w, const QString& kolumna, const ZakresDat& zakres,
                 const QDate& dzis) {
    w.Dodaj(QStringLiteral(" (%1 BETWEEN :DataOd AND :DataDo)").arg(kolumna));
    // Both bounds are bound as date serials from db::DoSerialu, so the column is compared as a
    // number. An invalid start binds 0.0 and an invalid end falls back to `dzis`.
    z.parametry[QStringLiteral("DataOd")] = zakres.od.isValid() ? db::DoSerialu(zakres.od) : 0.0;
    z.parametry[QStringLiteral("DataDo")] = db::DoSerialu(zakres.do_.isValid() ? zakres.do_ : dzis);
}

namespace {

// " kolumna = :parametr" with the key bound, when a key is chosen.
void DodajKlucz(Zapytanie& z, Warunki& w, const QString& kolumna, const QString& parametr,
                const QVariant& klucz) {
    // A null key adds neither a condition nor a parameter, so the query keeps every value of that
    // column.
    if (klucz.isNull()) return;
    w.Dodaj(QStringLiteral(" %1 = :%2").arg(kolumna, parametr));
    z.parametry[parametr] = klucz;
}

}  // namespace

Zapytanie UstawWarunkiZlecen(const QString& sqlProjektu, const WarunkiZlecen& w,
                             const QDate& dzis) {
    Zapytanie z;
    Warunki war(sqlProjektu);
    // Device orders use statuses 2 and 3 and other orders 0 and 1, so `baza` shifts the status by
    // 2. For example, urzadzenia with rodzaj 1 gives "Status = 3", and rodzaj 2 gives "Status >
    // 1".
    const int baza = w.urzadzenia ? 2 : 0;
    if (w.rodzaj == 0)
        war.Dodaj(QStringLiteral(" zlec_kasy.Status = %1").arg(baza));
    else if (w.rodzaj == 1)
        war.Dodaj(QStringLiteral(" zlec_kasy.Status = %1").arg(baza + 1));
    else
        war.Dodaj(w.urzadzenia ? QStringLiteral(" zlec_kasy.Status > 1")
                               : QStringLiteral(" zlec_kasy.Status < 2"));
    // The order of these calls fixes the order of the conditions in the text: status, warranty,
    // taxpayer, technician, then the DataPrzZlec range with its :DataOd and :DataDo parameters.
    if (w.gwarancyjne) war.Dodaj(QStringLiteral(" Warunkowa = true"));
    DodajKlucz(z, war, QStringLiteral("zlec_kasy.PodatnikID"), QStringLiteral("PodatnikID"),
               w.podatnik);
    DodajKlucz(z, war, QStringLiteral("zlec_kasy.ReparantID"), QStringLiteral("ReparantID"),
               w.reparant);
    if (w.daty) UstawZakres(z, war, QStringLiteral("DataPrzZlec"), *w.daty, dzis);
    z.sql = war.sql();
    return z;
}

Zapytanie UstawWarunkiPrzegladow(const QString& sqlProjektu, const WarunkiPrzegladow& w,
                                 const QDate& dzis) {
    Zapytanie z;
    Warunki war(sqlProjektu);
    // With both keys null and no range, the project SQL comes back unchanged and no parameters are
    // bound.
    DodajKlucz(z, war, QStringLiteral("HistPrzegladow.ReparantID"), QStringLiteral("ReparantID"),
               w.reparant);
    DodajKlucz(z, war, QStringLiteral("Producent.ID"), QStringLiteral("ProducentID"), w.producent);
    if (w.daty) UstawZakres(z, war, QStringLiteral("DataWykonania"), *w.daty, dzis);
    z.sql = war.sql();
    return z;
}

QString TylkoFirmyZAktywnymiKasami(const QString& sqlProjektu) {
    QString sql = sqlProjektu;
    // Each semicolon becomes a space first, so a closing ';' in the project SQL does not end the
    // statement before the appended condition.
    sql.replace(QLatin1Char(';'), QLatin1Char(' '));
    Warunki w(sql);
    // The correlated count keeps a TFirmy row only when at least one register of that taxpayer has
    // Status 1.
    w.Dodaj(QStringLiteral(
        " (SELECT COUNT(kasy.Id) FROM kasy WHERE kasy.Status = 1 AND kasy.PodatnikID = TFirmy.Id) > 0"));
    return w.sql();
}

ZakresDat PoprzedniMiesiac(const QDate& dzis) {
    // Stepping back from the first of the month avoids day overflow. For 31 March, pierwszy is 1
    // March, od is 1 February, and the end is the last day of February.
    const QDate pierwszy(dzis.year(), dzis.month(), 1);
    const QDate od = pierwszy.addMonths(-1);
    return {od, pierwszy.addDays(-1)};
}

bool CzyUpust(db::Connection& c, const QVariant& newIdZlecenia) {
    // In SQL, SUM over no rows is NULL. An order without items therefore counts as having no
    // discount, as does a sum of exactly 0.
    const QVariant s = c.scalar(
        QStringLiteral("SELECT SUM(Upust) AS CzyUpust FROM PozDZlec WHERE newIDZlecenia = :id"),
        {{QStringLiteral("id"), newIdZlecenia}});
    return !s.isNull() && s.toDouble() != 0;
}

QString NazwaWzorcaKas(const WyborWydruku& w) {
    auto zgloszenie = [&](const char* pionowo, const char* poziomo1, const char* poziomo2,
                          const char* zaznaczone) -> QString {
        if (w.zaznaczone) return QString::fromLatin1(zaznaczone);
        if (w.ukladUS == QLatin1String("Pionowo - 1 strona")) return QString::fromLatin1(pionowo);
        if (w.ukladUS == QLatin1String("Poziomo - 1 strona")) return QString::fromLatin1(poziomo1);
        if (w.ukladUS == QLatin1String("Poziomo - 2 strony")) return QString::fromLatin1(poziomo2);
        return {};
    };
    // The due-page tables are chosen only when the list shows its due page and the tables print
    // the list's registers. Otherwise items 10 and 11 use the plain tables.
    const bool due = w.stronaDoPrzegladu && w.wgKartoteki;
    switch (w.pozycja) {
        case 0:
            return zgloszenie("Zg_kasy.fr3", "Zg_kasy_land_1.fr3", "Zg_kasy_land.fr3",
                              "Zawiadomienie_serwisu.fr3");
        case 1:
            return zgloszenie("Zg_podatn.fr3", "Zg_podatn_land_1.fr3", "Zg_podatn_land.fr3",
                              "Zawiadomienie_podatnika.fr3");
        case 2: return QStringLiteral("Zg_reparant.fr3");
        case 3: return QStringLiteral("Zg_odczytu.fr3");
        case 4: return QStringLiteral("pismo_kasy.fr3");
        case 5: return QStringLiteral("KopertaKasy.fr3");
        case 6: return QStringLiteral("Zl_przegladu.fr3");
        case 7: return QStringLiteral("Pr_wdrozenia.fr3");
        case 8: return QStringLiteral("Karta_kasy.fr3");
        case 9: return QStringLiteral("ProtOdczytu.fr3");
        case 10: return due ? QStringLiteral("TabelaKasDPrzegl.fr3") : QStringLiteral("TblKas.fr3");
        case 11: return due ? QStringLiteral("TbKasDPrzR.fr3") : QStringLiteral("TblKasR.fr3");
        // Any item outside 0..11 gives an empty name.
        default: return {};
    }
}

QString UkladZgloszenia(const QVariant& preferencja) {
    // A stored text is returned as it stands, even when it matches none of the three layouts.
    if (preferencja.typeId() == QMetaType::QString) return preferencja.toString();
    static const QStringList uklady{QStringLiteral("Pionowo - 1 strona"),
                                    QStringLiteral("Poziomo - 1 strona"),
                                    QStringLiteral("Poziomo - 2 strony")};
    bool liczba = false;
    // A number indexes the list: 1 gives "Poziomo - 1 strona", while 5 or -1 gives an empty text
    // through QStringList::value. A value that does not convert to int also gives an empty text.
    const int i = preferencja.toInt(&liczba);
    return liczba ? uklady.value(i) : QString();
}

QString TrybTxt(const TrybyZawiadomien& t) {
    // Each chosen mode adds its text followed by "; ". The result keeps the trailing separator and
    // is empty when nothing is chosen.
    QString s;
    if (t.naWezwanie) s += QStringLiteral("Na wezwanie podatnika; ");
    if (t.bezWezwania) s += QStringLiteral("Bez wezwania; ");
    if (t.poTelefonie) s += QStringLiteral("Po uprzednim telefonie; ");
    if (t.nieWykonywac) s += QStringLiteral("Nie wykonywać przeglądów; ");
    return s;
}

QString FiltrTabeliKas(const QString& kolumna, const QVariant& klucz, bool bezPrzegladu,
                       const QDate& dzis) {
    // An invalid key and a null key both give an empty filter, so nothing is filtered.
    if (!klucz.isValid() || klucz.isNull()) return {};
    // The key is written into the text as a whole number rather than bound. For example, column
    // ReparantID with key 7 gives "ReparantID = 7", and bezPrzegladu appends a comparison with
    // today in #yyyy-MM-dd# form.
    QString f = kolumna + QStringLiteral(" = ") + QString::number(klucz.toLongLong());
    if (bezPrzegladu)
        f += QStringLiteral(" AND DataNastPrzegladu < #%1#").arg(dzis.toString(QStringLiteral("yyyy-MM-dd")));
    return f;
}

QString TekstDodatkowy(const QString& wpisany, bool brakTekstuPusty) {
    // Only the exact text "Brak tekstu" is dropped, and only when asked. Any other text, including
    // an empty one, comes back in capitals.
    if (brakTekstuPusty && wpisany == QLatin1String("Brak tekstu")) return {};
    return wpisany.toUpper();
}

}  // namespace rpr::wydruki
