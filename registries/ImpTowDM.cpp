/*
 * Reads the table "Towary" of a workbook and writes its rows into TTowary. PodlaczBaze checks the
 * table and keeps it in arkusz_. Importuj reads that table and returns 0 until a PodlaczBaze has
 * succeeded. For each sheet, Importuj matches the columns against kKolumny, fills the absent
 * fields from the defaults and builds one INSERT and one UPDATE with the same column set. Each row
 * with a code then has its code conflict resolved, its cells converted and its prices derived, and
 * it is written in a nested transaction inside a batch transaction.
 */
#include "registries/ImpTowDM.h"

#include <QHash>
#include <cmath>
#include <optional>

#include "core/FunkcjeBazy.h"
#include "core/Wyjatki.h"
#include "core/db/Connection.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/RegulyWspolne.h"
#include "registries/RegulyTowarow.h"

namespace rpr {

QPointer<TDMImpTow> DMImpTow;

namespace {

const QString kTabela = QStringLiteral("Towary");
// Rows committed together; each row is its own savepoint inside.
constexpr int kWierszyWTransakcji = 200;

// How a cell is turned into a value: length-checked text, a double, a rounded integer, the
// catalogue price, a key looked up by exact text (producer, model, VAT) or 1 for "Usługa" and 0
// otherwise.
enum class Rodzaj { Tekst, Liczba, Calkowita, Cena, Producent, Model, Vat, Typ };

// A recognised sheet column and the TTowary column it fills.
struct Kolumna {
    const char* arkusz;
    const char* pole;
    Rodzaj rodzaj;
    int dlugosc = 0;  // text columns: the column's size
};

// Sheet names are matched exactly and case-sensitively. This order is the order of the present
// columns in the statements. A length of 0 (Uwagi) means no length check.
const Kolumna kKolumny[] = {
    {"Nazwa", "Nazwa", Rodzaj::Tekst, 150},
    {"KodKreskowy", "KodKreskowy", Rodzaj::Tekst, 50},
    {"CenaKatalogowa", "CenaKatalogowa", Rodzaj::Cena},
    {"IndexProducenta", "IndexProducenta", Rodzaj::Tekst, 50},
    {"Producent", "ProducentID", Rodzaj::Producent},
    {"RodzajKasy", "RodzajKasyID", Rodzaj::Model},
    {"Jednostka", "Jednostka", Rodzaj::Tekst, 8},
    {"RabatProducenta", "RabatProducenta", Rodzaj::Liczba},
    {"Marza", "Marza", Rodzaj::Liczba},
    {"SymbolVAT", "VatID", Rodzaj::Vat},
    {"Uwagi", "Uwagi", Rodzaj::Tekst},
    {"GwProducenta", "GwProducenta", Rodzaj::Calkowita},
    {"GwSerwisu", "GwSerwisu", Rodzaj::Calkowita},
    {"PKWiU", "PKWiU", Rodzaj::Tekst, 50},
    {"Stanminimalny", "StanMinimalny", Rodzaj::Calkowita},
    {"Rodzaj", "Typ", Rodzaj::Typ},
    {"Czasdostawy", "CzasDostawy", Rodzaj::Calkowita},
};

// Whole numbers below 1e15 print without a fraction, so 12.0 gives "12". Any other number keeps 15
// significant digits, so 12.5 gives "12.5".
QString tekstKomorki(const xls::Cell& c) {
    switch (c.type()) {
        case xls::CellType::Empty:
            return {};
        case xls::CellType::Text:
            return c.text();
        case xls::CellType::Number: {
            const double v = c.number();
            if (std::trunc(v) == v && std::fabs(v) < 1e15) return QString::number(qint64(v));
            return QString::number(v, 'g', 15);
        }
        case xls::CellType::Date: {
            // As the program shows dates and times, not as the day's serial number.
            const double v = c.number();
            const QDateTime d = db::ZSerialu(v);
            // A serial below 1 has no day part and shows only the time. A whole serial shows only
            // the date. Anything else shows both.
            if (v < 1) return d.toString(QStringLiteral("hh:mm"));
            if (std::trunc(v) == v) return d.toString(QStringLiteral("dd.MM.yyyy"));
            return d.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        }
        default:
            return c.toVariant().toString();
    }
}

// Empty and blank-text cells give 0. Text takes a decimal comma, so " 12,5 " gives 12.5.
// Unparseable text or any other cell type throws, quoting the column and the cell as tekstKomorki
// shows it.
double liczbaKomorki(const xls::Cell& c, const char* kolumna) {
    switch (c.type()) {
        case xls::CellType::Empty:
            return 0;
        case xls::CellType::Number:
        case xls::CellType::Date:
        case xls::CellType::Boolean:
            return c.number();
        case xls::CellType::Text: {
            QString t = c.text().trimmed();
            if (t.isEmpty()) return 0;
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const double v = t.toDouble(&ok);
            if (ok) return v;
            break;
        }
        default:
            break;
    }
    throw Wyjatek(QStringLiteral("W kolumnie %1 nie ma liczby: „%2”.")
                      .arg(QLatin1String(kolumna), tekstKomorki(c)));
}

qint64 calkowita(double v) {
    // nearbyint uses the current rounding mode; under the default mode halves go to even, so 2.5
    // gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(v));
}

// Keys of a look-up table by an exact text.
QHash<QString, qint64> slownik(db::Connection& c, const QString& sql) {
    QHash<QString, qint64> w;
    for (const auto& r : c.rows(sql))
        if (!w.contains(r[1].toString())) w.insert(r[1].toString(), r[0].toLongLong());
    return w;
}

}  // namespace

TDMImpTow::TDMImpTow(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DMImpTow"));
}

TDMImpTow::~TDMImpTow() {
    if (DMImpTow == this) DMImpTow = nullptr;
}

bool TDMImpTow::PodlaczBaze(const QString& plik) {
    // Dropped first, so a failed read leaves the object disconnected rather than holding the
    // previous workbook.
    arkusz_.reset();
    xls::Table t;
    try {
        t = xls::readTable(plik, kTabela);
    } catch (const xls::XlsError& e) {
        throw Wyjatek(e.text());
    }
    for (const char* wymagana : {"KodTowaru", "Nazwa"})
        if (t.columnIndex(QLatin1String(wymagana)) < 0)
            throw Wyjatek(
                QStringLiteral("W tabeli Towary brak kolumny %1!").arg(QLatin1String(wymagana)));
    // Stored only after both required columns were found.
    arkusz_ = std::make_unique<xls::Table>(std::move(t));
    return true;
}

int TDMImpTow::Importuj(const DomyslneImportuTowarow& d, KonfliktKoduTowaru konflikt,
                        const std::function<void(int)>& poWierszu,
                        const std::function<bool()>& stop, bool* przerwany) {
    // Reset before the early return, so a caller never sees a stale true.
    if (przerwany) *przerwany = false;
    if (!arkusz_) return 0;
    const xls::Table& t = *arkusz_;
    db::Connection& c = PolaczenieGlowne();
    // Look-ups are loaded once per import; rows added to these tables during the import are not
    // seen.
    const QHash<QString, qint64> producenci =
        slownik(c, QStringLiteral("SELECT Id, KodProducenta FROM Producent ORDER BY Id"));
    const QHash<QString, qint64> modele =
        slownik(c, QStringLiteral("SELECT ID, Nazwa FROM kasy_typ ORDER BY ID"));
    const QHash<QString, qint64> stawki =
        slownik(c, QStringLiteral("SELECT IDVat, Symbol FROM VAT ORDER BY IDVat"));
    // The fallback VAT key for sheet text that matches no symbol. It is an invalid QVariant when
    // VAT is empty.
    const QVariant pierwszaStawka =
        c.scalar(QStringLiteral("SELECT IDVat FROM VAT ORDER BY IDVat LIMIT 1"));

    // Columns present in the sheet (exact names) and the fixed values of the absent ones.
    struct Obecna {
        const Kolumna* k;
        int indeks;
    };
    QList<Obecna> obecne;
    QVariantMap stale;
    for (const Kolumna& k : kKolumny) {
        const int i = t.columnIndex(QLatin1String(k.arkusz));
        const QString pole = QLatin1String(k.pole);
        if (i >= 0) {
            obecne << Obecna{&k, i};
            continue;
        }
        // Absent columns get a fixed value from the defaults. Nazwa, CenaKatalogowa and Uwagi have
        // no branch, so when absent they are left out of the statements entirely. The prices are
        // then derived from a catalogue price of 0.
        if (pole == QLatin1String("KodKreskowy"))
            stale[pole] = QString();
        else if (pole == QLatin1String("ProducentID"))
            stale[pole] = d.producent.toLongLong();
        else if (pole == QLatin1String("RodzajKasyID"))
            stale[pole] = d.model.toLongLong();
        else if (pole == QLatin1String("Jednostka"))
            stale[pole] = d.jednostka;
        else if (pole == QLatin1String("RabatProducenta"))
            stale[pole] = d.rabat;
        else if (pole == QLatin1String("Marza"))
            stale[pole] = d.marza;
        else if (pole == QLatin1String("VatID"))
            stale[pole] = d.vat.toLongLong();
        else if (pole == QLatin1String("GwProducenta"))
            stale[pole] = qint64(d.gwProducenta);
        else if (pole == QLatin1String("GwSerwisu"))
            stale[pole] = qint64(d.gwSerwisu);
        else if (pole == QLatin1String("PKWiU"))
            stale[pole] = d.pkwiu;
        else if (pole == QLatin1String("StanMinimalny"))
            stale[pole] = qint64(d.stanMinimalny);
        else if (pole == QLatin1String("CzasDostawy"))
            stale[pole] = qint64(d.czasDostawy);
        else if (pole == QLatin1String("Typ"))
            stale[pole] = d.typ;
    }
    const int kodKol = t.columnIndex(QStringLiteral("KodTowaru"));

    // The statements: the same columns for every row of this sheet.
    QStringList pola{QStringLiteral("KodTowaru")};
    for (const Obecna& o : obecne) pola << QLatin1String(o.k->pole);
    // Order: KodTowaru, the present columns, the fixed fields in QVariantMap key order, then both
    // prices. Each parameter is named after its field, so one Params map serves both statements.
    pola << stale.keys() << QStringLiteral("CenaZakupu") << QStringLiteral("CenaSprzedazy");
    QStringList parametry, przypisania;
    for (const QString& p : pola) {
        parametry << QLatin1Char(':') + p;
        przypisania << p + QStringLiteral(" = :") + p;
    }
    const QString wstaw =
        QStringLiteral("INSERT INTO TTowary (%1) VALUES (%2)")
            .arg(pola.join(QLatin1String(", ")), parametry.join(QLatin1String(", ")));
    // The UPDATE assigns every listed field, KodTowaru included. Only the UPDATE needs the extra
    // IDTowaru parameter.
    const QString zastap = QStringLiteral("UPDATE TTowary SET %1 WHERE IDTowaru = :IDTowaru")
                               .arg(przypisania.join(QLatin1String(", ")));
    const QString szukaj =
        QStringLiteral("SELECT IDTowaru FROM TTowary WHERE KodTowaru = :k ORDER BY IDTowaru");

    int zapisanych = 0;
    int wTransakcji = 0;
    db::Connection::TransMode tryb = db::Connection::TransMode::Immediate;
    // Commits only when a batch is open and starts the count again. It is safe to call after a
    // commit or before any row.
    const auto zatwierdz = [&] {
        if (wTransakcji > 0) c.commitTrans();
        wTransakcji = 0;
    };
    // Rows with an empty code are skipped without a transaction, but they still count for progress
    // and stop checks.
    for (int r = 0; r < t.rowCount(); ++r) {
        const QString kod = tekstKomorki(t.value(r, kodKol));
        if (!kod.isEmpty()) {
            // The outer transaction opens at a batch's first written row. The inner beginTrans on
            // the next line makes each row undoable alone.
            if (wTransakcji == 0) c.beginTrans(tryb);
            ++wTransakcji;
            c.beginTrans();
            try {
                QString k = kod;
                std::optional<qint64> id;
                bool pomin = false;
                // For DodajZMantysa the loop tries the code, then code.1, code.2 and so on until
                // one is unused. If "A1" and "A1.1" exist, "A1.2" is used. Every candidate is
                // length-checked, so a suffix that pushes a code past kDlugoscKoduTowaru fails the
                // row.
                for (int n = 1;; ++n) {
                    if (k.size() > kDlugoscKoduTowaru)
                        throw Wyjatek(QStringLiteral("Kod towaru „%1” jest dłuższy niż %2 znaków.")
                                          .arg(k)
                                          .arg(kDlugoscKoduTowaru));
                    const QVariant znaleziony = c.scalar(szukaj, {{QStringLiteral("k"), k}});
                    if (!znaleziony.isValid()) break;
                    // Zastap replaces the lowest IDTowaru carrying that code.
                    if (konflikt == KonfliktKoduTowaru::Zastap) {
                        id = znaleziony.toLongLong();
                        break;
                    }
                    if (konflikt == KonfliktKoduTowaru::Zignoruj) {
                        // The skipped row is not counted, but its empty inner transaction is still
                        // committed.
                        pomin = true;
                        break;
                    }
                    k = kod + QLatin1Char('.') + QString::number(n);
                }
                if (!pomin) {
                    db::Params p = stale;
                    p[QStringLiteral("KodTowaru")] = k;
                    double katalogowa = 0;
                    // The sheet's RabatProducenta and Marza, when present, override the defaults
                    // used for the prices.
                    double rabat = d.rabat, marza = d.marza;
                    for (const Obecna& o : obecne) {
                        const xls::Cell& kom = t.value(r, o.indeks);
                        const QString pole = QLatin1String(o.k->pole);
                        QVariant v;
                        switch (o.k->rodzaj) {
                            case Rodzaj::Tekst: {
                                const QString s = tekstKomorki(kom);
                                if (o.k->dlugosc > 0 && s.size() > o.k->dlugosc)
                                    throw Wyjatek(
                                        QStringLiteral("Tekst w kolumnie %1 jest dłuższy niż %2 "
                                                       "znaków.")
                                            .arg(QLatin1String(o.k->arkusz))
                                            .arg(o.k->dlugosc));
                                v = s;
                                break;
                            }
                            case Rodzaj::Liczba:
                                v = liczbaKomorki(kom, o.k->arkusz);
                                if (pole == QLatin1String("RabatProducenta")) rabat = v.toDouble();
                                if (pole == QLatin1String("Marza")) marza = v.toDouble();
                                break;
                            case Rodzaj::Calkowita:
                                v = calkowita(liczbaKomorki(kom, o.k->arkusz));
                                break;
                            case Rodzaj::Cena:
                                // katalogowa keeps the number as read for the price functions.
                                // Only the stored field goes through db::Currency.
                                katalogowa = liczbaKomorki(kom, o.k->arkusz);
                                v = db::Currency(katalogowa).toDouble();
                                break;
                            case Rodzaj::Producent:
                                // An unknown producer or model text stores 0.
                                v = producenci.value(tekstKomorki(kom), 0);
                                break;
                            case Rodzaj::Model:
                                v = modele.value(tekstKomorki(kom), 0);
                                break;
                            case Rodzaj::Vat: {
                                const auto s = stawki.constFind(tekstKomorki(kom));
                                v = s != stawki.cend() ? QVariant(*s) : pierwszaStawka;
                                break;
                            }
                            case Rodzaj::Typ:
                                v = tekstKomorki(kom) == QStringLiteral("Usługa") ? 1 : 0;
                                break;
                        }
                        p[pole] = v;
                    }
                    // Both prices are recomputed for every written row, including replaced ones.
                    p[QStringLiteral("CenaZakupu")] =
                        CenaZakupuImportu(katalogowa, rabat).toDouble();
                    p[QStringLiteral("CenaSprzedazy")] =
                        CenaSprzedazyImportu(katalogowa, marza).toDouble();
                    if (id) {
                        p[QStringLiteral("IDTowaru")] = *id;
                        c.execute(zastap, p);
                    } else {
                        c.execute(wstaw, p);
                    }
                    ++zapisanych;
                }
                c.commitTrans();
            } catch (const std::exception& e) {
                c.rollbackTrans();
                zatwierdz();
                const auto* w = dynamic_cast<const Wyjatek*>(&e);
                throw Wyjatek(QStringLiteral("Błąd importu w wierszu %1 tabeli Towary: %2")
                                  .arg(r + 1)
                                  .arg(w ? w->tekst() : QString::fromUtf8(e.what())));
            }
            // With kWierszyWTransakcji at 200, rows 1–200 share one commit and row 201 opens the
            // next batch.
            if (wTransakcji >= kWierszyWTransakcji) zatwierdz();
        }
        // Passes rows done, so the last row reports rowCount.
        if (poWierszu) poWierszu(r + 1);
        if (stop && stop()) {
            // Written rows are committed before returning, so a stop keeps them.
            zatwierdz();
            if (przerwany) *przerwany = true;
            return zapisanych;
        }
    }
    zatwierdz();
    return zapisanych;
}

}  // namespace rpr
