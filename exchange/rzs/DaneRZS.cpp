/*
 * Builds the JSON records for the manufacturer's registry service from rows whose columns are read
 * by name. RekordRZS picks, for each output key, the column that feeds it in a fiscalisation,
 * inspection or order row. The helpers here convert values: day serials become dates or times, and
 * nulls become 0 or empty text. Orders also get their services from the item rows, filtered by the
 * OpcjeRZS switches. DokumentRZS wraps the finished records under "ZLECENIA".
 */
#include "exchange/rzs/DaneRZS.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace rpr {

namespace {

// Serial 2.7 floors to 2 and gives 1900-01-01; the fraction, the time of day, is dropped.
const QDate kDzienZero(1899, 12, 30);

QString dataSerialu(double v) {
    return kDzienZero.addDays(static_cast<qint64>(std::floor(v))).toString(QStringLiteral("yyyy-MM-dd"));
}

// A null column becomes 0 here and an empty string in tekst, so each key is written even without
// data.
Json liczba(const QVariant& v) {
    return v.isNull() ? Json(qint64(0)) : Json(v.toLongLong());
}

Json tekst(const QVariant& v) {
    return v.isNull() ? Json(QString()) : Json(v.toString());
}

// Reads columns named prefix plus suffix: "f" for the taxpayer, "mi" for the installation place.
// Only the taxpayer also gets NIP and WOJEW, taken from fixed f columns.
Json adres(const WierszRZS& w, const QString& p, bool podatnik) {
    Json o = Json::object();
    o.add(QStringLiteral("NAZWA"), tekst(w(p + QStringLiteral("Nazwa"))));
    o.add(QStringLiteral("KOD_POCZT"), tekst(w(p + QStringLiteral("KodPocztowy"))));
    o.add(QStringLiteral("MIASTO"), tekst(w(p + QStringLiteral("Miasto"))));
    o.add(QStringLiteral("ULICA"), tekst(w(p + QStringLiteral("Ulica"))));
    o.add(QStringLiteral("NRDOMU"), tekst(w(p + QStringLiteral("NrDomu"))));
    o.add(QStringLiteral("NRLOKALU"), tekst(w(p + QStringLiteral("NrLokalu"))));
    if (podatnik) {
        o.add(QStringLiteral("NIP"), tekst(w(QStringLiteral("fNip"))));
        o.add(QStringLiteral("WOJEW"), tekst(w(QStringLiteral("fWojew"))));
    }
    return o;
}

Json usluga(const QString& data, const QString& nazwa, const QString& kod) {
    Json o = Json::object();
    o.add(QStringLiteral("DATA_WYKONANIA"), data);
    o.add(QStringLiteral("NAZWA"), nazwa);
    o.add(QStringLiteral("KOD"), kod);
    return o;
}

// An order without items gets at most one "Naprawa kasy" entry. It is dated by zlDtZakon through
// dataSerialu, so a null date reads as 0 and gives 1899-12-30. With opcje.naprawa off the list
// stays empty. Otherwise each item becomes a service; with opcje.czesci off, only items of Typ 1
// are kept.
Json uslugiZlecenia(const WierszRZS& w, const std::vector<WierszRZS>& pozycje, const OpcjeRZS& opcje) {
    Json lista = Json::array();
    if (pozycje.empty()) {
        if (opcje.naprawa)
            lista.append(usluga(dataSerialu(w(QStringLiteral("zlDtZakon")).toDouble()),
                                QStringLiteral("Naprawa kasy"), QStringLiteral("-")));
        return lista;
    }
    for (const WierszRZS& p : pozycje) {
        if (!opcje.czesci && p(QStringLiteral("Typ")).toLongLong() != 1) continue;
        lista.append(usluga(TekstDaty(p(QStringLiteral("DataWpisania"))), p(QStringLiteral("Towar")).toString(),
                            KodRodzaju(p(QStringLiteral("RodzajID")))));
    }
    return lista;
}

}  // namespace

// Values strictly between 0 and 1 give a time of day. For example, 0.5 is 43,200,000 ms and gives
// "12:00:00"; rounding is clamped to 23:59:59.999. Zero, negatives and values from 1 to 16566,
// such as 1.5, give empty text.
QString TekstDaty(const QVariant& serial) {
    if (serial.isNull()) return {};
    const double v = serial.toDouble();
    if (v > 16566.0) return dataSerialu(v);
    if (v > 0 && v < 1) {
        const int ms = static_cast<int>(std::llround(v * 86400000.0));
        return QTime::fromMSecsSinceStartOfDay(std::min(ms, 86399999)).toString(QStringLiteral("HH:mm:ss"));
    }
    return {};
}

// The id is read as trimmed text, so " 2 " gives "L". Text that is not a number converts to 0 and
// falls to "-".
QString KodRodzaju(const QVariant& rodzajId) {
    switch (rodzajId.toString().trimmed().toInt()) {
    case 1: return QStringLiteral("F");
    case 2: return QStringLiteral("L");
    case 4: return QStringLiteral("W");
    default: return QStringLiteral("-");
    }
}

Json RekordRZS(RodzajRZS rodzaj, const WierszRZS& w, const std::vector<WierszRZS>& pozycje,
               const OpcjeRZS& opcje) {
    const bool zl = rodzaj == RodzajRZS::Zlecenie;
    const bool fi = rodzaj == RodzajRZS::Fiskalizacja;
    const auto pole = [&](const char* kolumna) { return QString::fromLatin1(kolumna); };
    // Which column feeds a key in each kind; empty: no column, an empty text or 0.
    const auto wybor = [&](const char* f, const char* p, const char* z) {
        return pole(fi ? f : (zl ? z : p));
    };
    // Date keys pass through TekstDaty, so a key may hold a date or a time text.
    const auto data = [&](const QString& k) { return Json(k.isEmpty() ? QString() : TekstDaty(w(k))); };
    // Counter keys are read only for orders; the other kinds always send 0.
    const auto num = [&](const char* k) { return zl ? liczba(w(pole(k))) : Json(qint64(0)); };
    const auto txt = [&](const QString& k) { return k.isEmpty() ? Json(QString()) : tekst(w(k)); };

    Json r = Json::object();
    r.add(QStringLiteral("ID"), liczba(w(wybor("kID", "hpID", "zlNewID"))));
    r.add(QStringLiteral("ZGLOSZONO_DATA"), data(wybor("kDtInstalacji", "hpDtWykonania", "zlDtPrzyj")));
    r.add(QStringLiteral("ZGLOSZONO_GODZ"), data(wybor("kCzInstalacji", "", "zlCzPrzyj")));
    r.add(QStringLiteral("ROZPOCZ_DATA"), data(wybor("", "", "zlDtRozp")));
    r.add(QStringLiteral("ROZPOCZ_GODZ"), data(wybor("", "", "zlCzRozp")));
    r.add(QStringLiteral("ZAKONCZ_DATA"), data(wybor("kDtInstalacji", "hpDtWykonania", "zlDtZakon")));
    r.add(QStringLiteral("ZAKONCZ_GODZ"), data(wybor("kCzInstalacji", "", "zlCzZakon")));
    r.add(QStringLiteral("SLK_PRZED_PARAG_FISK"), num("zlParagStart"));
    r.add(QStringLiteral("SLK_PRZED_RAPORT_DOBOW"), num("zlRapDobStart"));
    r.add(QStringLiteral("SLK_PRZED_ZEROW_RAM"), num("zlZerRamStart"));
    r.add(QStringLiteral("SLK_PRZED_NIEFISK"), num("zlOgolnyStart"));
    r.add(QStringLiteral("SLK_PO_PARAG_FISK"), num("zlParagEnd"));
    r.add(QStringLiteral("SLK_PO_RAPORT_DOBOW"), num("zlRapDobowyEnd"));
    r.add(QStringLiteral("SLK_PO_ZEROW_RAM"), num("zlZerRamEnd"));
    r.add(QStringLiteral("SLK_PO_NIEFISK"), num("zlOgolnyEnd"));
    r.add(QStringLiteral("STRONA_KS"), QString());
    r.add(QStringLiteral("STAN_PLOMB"), txt(wybor("", "", "zlStanPlomb")));
    r.add(QStringLiteral("NR_STR_KS"), num("zlNrStrony"));
    r.add(QStringLiteral("NR_PLOMBY"), txt(wybor("lgNrLegitymacji", "hpLegitymacja", "zlLegitymacja")));
    r.add(QStringLiteral("NR_UNIKATOWY"), txt(wybor("kNrUnikatowy", "hpNrUnikatowy", "zlNrUnikatowy")));
    r.add(QStringLiteral("NR_FABRYCZNY"), txt(wybor("kNrSeryjny", "hpNrSeryjny", "zlNrSeryjny")));
    r.add(QStringLiteral("NR_EWIDENC"), txt(wybor("kNrEwidencyjny", "hpNrEwidencyjny", "zlNrEwidencyjny")));
    // Orders read the same kDtFiskalizacji column as fiscalisations; inspections send this key
    // empty.
    r.add(QStringLiteral("DATA_FISKALIZ"), data(wybor("kDtFiskalizacji", "", "kDtFiskalizacji")));
    r.add(QStringLiteral("PODATNIK"), adres(w, QStringLiteral("f"), true));
    r.add(QStringLiteral("MIEJSCE_INSTALACJI"), adres(w, QStringLiteral("mi"), false));

    Json uslugi = Json::array();
    Json usterki = Json::array();
    Json druki = Json::array();
    // USLUGI, USTERKI and DRUKI_FISKALNE are always added. A fiscalisation leaves all three empty,
    // an inspection gets one "P" service, and an order fills all three.
    if (rodzaj == RodzajRZS::Przeglad) {
        uslugi.append(usluga(TekstDaty(w(QStringLiteral("hpDtWykonania"))),
                             QStringLiteral("Przegląd techniczny"), QStringLiteral("P")));
    } else if (zl) {
        uslugi = uslugiZlecenia(w, pozycje, opcje);
        // The description comes first and the diagnosis second, even when either is empty.
        for (const char* k : {"zlOpis", "zlDiagnoza"})
            usterki.append(Json::object().add(QStringLiteral("NAZWA"), tekst(w(pole(k)))));
        druki.append(Json::object()
                         .add(QStringLiteral("NAZWA"), QStringLiteral("paragon(y) fiskalne"))
                         .add(QStringLiteral("ILE"), liczba(w(QStringLiteral("zlLiczParag")))));
        druki.append(Json::object()
                         .add(QStringLiteral("NAZWA"), QStringLiteral("raport(y) dobowe"))
                         .add(QStringLiteral("ILE"), liczba(w(QStringLiteral("zlLiczRaport")))));
    }
    r.add(QStringLiteral("USLUGI"), std::move(uslugi));
    r.add(QStringLiteral("USTERKI"), std::move(usterki));
    r.add(QStringLiteral("DRUKI_FISKALNE"), std::move(druki));
    return r;
}

// An empty vector gives {"ZLECENIA":[]}.
Json DokumentRZS(std::vector<Json> rekordy) {
    Json lista = Json::array();
    for (Json& r : rekordy) lista.append(std::move(r));
    return Json::object().add(QStringLiteral("ZLECENIA"), std::move(lista));
}

}  // namespace rpr
