/*
 * Builds the SELECT texts of the report datasets and works out the values of their calculated
 * fields. ListaPol splits each select item with Rozbierz, expands "T.*" into the columns of the
 * table found behind the alias T by TabelaAliasu, then gives each column its qualified name when
 * its plain name is delivered more than once. The remaining functions are stateless: field lookup
 * with fallback names, address and phone texts joined with CR LF, and a chain of price steps in
 * which each step needs the one before.
 */
#include "printouts/PolaRaportow.h"

#include <QHash>

namespace rpr::raporty {

namespace {

struct Pozycja {
    QString tabela;   // as written in the item (an alias such as Reparanci_2)
    QString kolumna;  // empty for an expression
    QString alias;    // the name given with AS
    QString tekst;    // the expression as written
};

// Splits at the last " AS " (any letter case), so "Reparanci_2.Nazwa AS Klient" gives alias
// "Klient", tekst "Reparanci_2.Nazwa", tabela "Reparanci_2" and kolumna "Nazwa". Table and column
// are filled only for a plain "T.C" with no blank and no parenthesis, so "SUM(T.X) AS S" keeps
// both empty.
Pozycja Rozbierz(const QString& p) {
    Pozycja wynik;
    QString wyrazenie = p.trimmed();
    const qsizetype as = wyrazenie.lastIndexOf(QLatin1String(" AS "), -1, Qt::CaseInsensitive);
    if (as > 0) {
        wynik.alias = wyrazenie.mid(as + 4).trimmed();
        wyrazenie = wyrazenie.left(as).trimmed();
    }
    wynik.tekst = wyrazenie;
    const qsizetype kropka = wyrazenie.indexOf(QLatin1Char('.'));
    if (kropka > 0 && !wyrazenie.contains(QLatin1Char(' ')) &&
        !wyrazenie.contains(QLatin1Char('('))) {
        wynik.tabela = wyrazenie.left(kropka);
        wynik.kolumna = wyrazenie.mid(kropka + 1);
    }
    return wynik;
}

// The table behind each alias of the FROM text ("Reparanci AS Reparanci_2").
QString TabelaAliasu(const QString& from, const QString& alias) {
    // Newlines become blanks so that an alias on a new line still splits into words; the search
    // starts at the third word so that "X AS alias" always has two words before the alias.
    const QStringList slowa = QString(from)
                                  .replace(QLatin1Char('\n'), QLatin1Char(' '))
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < slowa.size(); ++i)
        if (slowa[i].compare(alias, Qt::CaseInsensitive) == 0 &&
            slowa[i - 1].compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
            return slowa[i - 2];
    // No "AS alias" in the FROM text: the name is taken as the table itself.
    return alias;
}

}  // namespace

QString ListaPol(db::Connection& conn, const QStringList& pozycje, const QString& from,
                 bool distinct) {
    struct Kolumna {
        QString wyrazenie;
        QString nazwa;
        QString kwalifikowana;
        bool nazwana = false;  // the item gave its own name
    };
    std::vector<Kolumna> kolumny;
    for (const QString& p : pozycje) {
        const Pozycja poz = Rozbierz(p);
        // For "T.*", each column of the table behind T gets the expression "T.C", the plain name C
        // and the qualified name "T.C".
        if (poz.kolumna == QLatin1String("*")) {
            for (const auto& c : conn.tableInfo(TabelaAliasu(from, poz.tabela)))
                kolumny.push_back({poz.tabela + QLatin1Char('.') + c.name, c.name,
                                   poz.tabela + QLatin1Char('.') + c.name, false});
        } else if (!poz.alias.isEmpty()) {
            // A name given with AS is marked nazwana, so it is never replaced by a qualified name,
            // though it still counts toward the collisions of other items.
            kolumny.push_back({poz.tekst, poz.alias, poz.alias, true});
        } else {
            kolumny.push_back({poz.tekst, poz.kolumna, poz.tekst, false});
        }
    }
    QHash<QString, int> ile;
    // The names are counted in lower case, so "Ulica" and "ULICA" collide.
    for (const auto& k : kolumny) ++ile[k.nazwa.toLower()];
    QStringList lista;
    for (const auto& k : kolumny) {
        // E.g. "TMInstal.*" and "Reparanci.*" both deliver Ulica, so the count is 2 and both are
        // emitted as "TMInstal.Ulica" and "Reparanci.Ulica".
        const bool podwojna = !k.nazwana && ile.value(k.nazwa.toLower()) > 1;
        const QString nazwa = podwojna ? k.kwalifikowana : k.nazwa;
        // The name is put in double quotes, so the dot of a qualified name stays inside the column
        // name.
        lista << k.wyrazenie + QStringLiteral(" AS \"") + nazwa + QLatin1Char('"');
    }
    return QStringLiteral("SELECT ") + (distinct ? QStringLiteral("DISTINCT ") : QString()) +
           lista.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
}

QString TekstPola(db::DataSet& ds, const QString& tabela, const QString& kolumna) {
    // For tabela "Kasy" and kolumna "Nr", it tries "Kasy.Nr", then "KasyNr", then "Nr", and the
    // first field found wins.
    for (const QString& n : {tabela + QLatin1Char('.') + kolumna, tabela + kolumna, kolumna}) {
        // With no table, only the bare column name is tried.
        if (tabela.isEmpty() && n != kolumna) continue;
        if (const db::Field* f = ds.findField(n)) return f->asString();
    }
    return {};
}

QString UlicaNr(const QString& ulica, const QString& nrDomu, const QString& nrLokalu) {
    return report::streetLine(ulica, nrDomu, nrLokalu);
}

QString BlokAdresu(const report::AddressParts& a, bool przecinek) {
    QStringList linie{a.name.trimmed()};
    if (przecinek)
        linie << report::addressLine({{}, a.street, a.house, a.flat, a.postcode, a.town});
    else
        linie << report::streetLine(a.street, a.house, a.flat)
              << report::townLine(a.postcode, a.town);
    // Drops the lines that came out empty: a blank name, or a street line or town line with no
    // parts.
    linie.removeAll(QString());
    return linie.join(QStringLiteral("\r\n"));
}

QString Miejscowosc(bool pocztaZaKodem, const QString& poczta, const QString& miasto) {
    return pocztaZaKodem ? poczta : miasto;
}

QString Telefony(const QString& telefon1, const QString& telefon2) {
    const QString crlf = QStringLiteral("\r\n");
    // The result starts with CR LF, so the phones go on a line of their own after the text they
    // follow.
    if (!telefon1.isEmpty())
        return crlf + QStringLiteral("tel: ") + telefon1 +
               (telefon2.isEmpty() ? QString() : QStringLiteral(", ") + telefon2);
    if (!telefon2.isEmpty()) return crlf + QStringLiteral("tel: ") + telefon2;
    return {};
}

CenyPozycji LiczCeny(const QVariant& cenaNetto, const QVariant& upust, const QVariant& ilosc,
                     const QVariant& vat) {
    auto liczba = [](const QVariant& v) -> std::optional<double> {
        if (v.isNull() || !v.isValid()) return std::nullopt;
        if (v.canConvert<db::Currency>() && v.userType() == qMetaTypeId<db::Currency>())
            return v.value<db::Currency>().toDouble();
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) return std::nullopt;
        return d;
    };
    CenyPozycji c;
    const auto cena = liczba(cenaNetto);
    const auto rabat = liczba(upust);
    // The discount is a percentage: price 200 with discount 10 gives 200 - 20 = 180. When the
    // price or the discount is missing, all three results stay empty.
    if (cena && rabat) c.ostCenaNetto = db::Currency(*cena - *cena * *rabat / 100);
    const auto szt = liczba(ilosc);
    // E.g. 180 for each of 3 units gives 540.
    if (c.ostCenaNetto && szt) c.wartosc = *c.ostCenaNetto * *szt;
    const auto podatek = liczba(vat);
    // E.g. VAT 23 on 540 adds 124.2, which gives 664.2.
    if (c.wartosc && podatek) c.wartoscBrutto = *c.wartosc + *c.wartosc * (*podatek / 100);
    return c;
}

}  // namespace rpr::raporty
