/*
 * Helpers over one shared main connection, held as a pointer set from outside and checked on every
 * use. Table and column names pass through Identyfikator before entering SQL text, and values go
 * in as named parameters. Look-ups show the hourglass for their duration. The refresh routines
 * reload a dataset with its controls held back and return to the current record by bookmark.
 */
#include "core/FunkcjeBazy.h"

#include <QRegularExpression>

#include "core/Funkcje.h"
#include "core/Wyjatki.h"
#include "core/db/DataSet.h"
#include "core/db/DzienSerial.h"

namespace rpr {

namespace {
db::Connection* g_polaczenie = nullptr;
}

db::Connection& PolaczenieGlowne() {
    // A null pointer and a closed connection both throw, so every helper below fails the same way
    // without one.
    if (!g_polaczenie || !g_polaczenie->isOpen())
        throw db::BladBazy(QStringLiteral("Brak połączenia z bazą danych Reparanta."), 21);
    return *g_polaczenie;
}

bool JestPolaczenieGlowne() { return g_polaczenie && g_polaczenie->isOpen(); }
void UstawPolaczenieGlowne(db::Connection* c) { g_polaczenie = c; }

QString Identyfikator(const QString& nazwa) {
    // One optional dotted part: "Kasy" and "x.Kasy" pass, while "Kasy Status" or "a.b.c" are
    // refused.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!re.match(nazwa).hasMatch())
        throw Wyjatek(QStringLiteral("Nieprawidłowa nazwa tabeli lub kolumny: \"%1\".").arg(nazwa));
    return nazwa;
}

bool CzyIstnieje(const QString& tabela, const QString& kolumna, const QVariant& wartosc) {
    Klepsydra k;
    // Any count above zero means the value exists.
    return PolaczenieGlowne()
               .scalar(QStringLiteral("SELECT CBOOL(count(*)) as jest from %1 where %2 = :w")
                           .arg(Identyfikator(tabela), Identyfikator(kolumna)),
                       {{QStringLiteral("w"), wartosc}})
               .toLongLong() != 0;
}

bool CzyIstniejeInt(const QString& tabela, const QString& kolumna, qint64 wartosc) {
    return CzyIstnieje(tabela, kolumna, wartosc);
}

bool CzyIstniejeTekst(const QString& tabela, const QString& kolumna, const QString& wartosc) {
    return CzyIstnieje(tabela, kolumna, wartosc);
}

QString WynikZapytania(const QString& select, const db::Params& parametry) {
    Klepsydra k;
    db::Statement st = PolaczenieGlowne().prepare(select);
    st.bind(parametry);
    // No row gives an empty string; only the first row is read, and a missing sWynik column throws
    // only when a row exists.
    if (!st.step()) return {};
    for (int i = 0; i < st.columnCount(); ++i)
        if (st.columnName(i).compare(QLatin1String("sWynik"), Qt::CaseInsensitive) == 0) return st.value(i).toString();
    throw Wyjatek(QStringLiteral("Zapytanie nie zwraca kolumny sWynik."));
}

QString PobierzWartosc(const QString& kolumna, const QString& tabela, const QString& kolumnaKlucza, const QVariant& klucz) {
    Klepsydra k;
    return PolaczenieGlowne()
        .scalar(QStringLiteral("SELECT %1 from %2 where %3 = :k")
                    .arg(Identyfikator(kolumna), Identyfikator(tabela), Identyfikator(kolumnaKlucza)),
                {{QStringLiteral("k"), klucz}})
        .toString();
}

qint64 WartoscWyrazenia(const QString& tabela, const QString& kolumnaKlucza, const QVariant& klucz,
                        const QString& wyrazenie) {
    Klepsydra k;
    // The expression is inserted inside parentheses as written; only the names are checked.
    QString sql = QStringLiteral("SELECT (%1) as jest from %2").arg(wyrazenie, Identyfikator(tabela));
    db::Params p;
    if (!kolumnaKlucza.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 = :k").arg(Identyfikator(kolumnaKlucza));
        p.insert(QStringLiteral("k"), klucz);
    }
    const QVariant v = PolaczenieGlowne().scalar(sql, p);
    // An invalid result, as when no row matches, gives 0.
    return v.isValid() ? v.toLongLong() : 0;
}

qint64 WartoscWyrazeniaTekst(const QString& tabela, const QString& kolumnaKlucza, const QString& klucz,
                             const QString& wyrazenie) {
    return WartoscWyrazenia(tabela, kolumnaKlucza, klucz, wyrazenie);
}

int IleRekordow(const QString& zrodlo, const db::Params& parametry) {
    Klepsydra k;
    try {
        const QVariant v = PolaczenieGlowne().scalar(QStringLiteral("SELECT count(*) as ile from ") + zrodlo, parametry);
        return v.isValid() ? v.toInt() : 0;
    } catch (const std::exception&) {
        // Any std::exception, a missing connection included, becomes -1; the hourglass still ends
        // through Klepsydra's destructor.
        return -1;
    }
}

int IleRekordowGdzie(const QString& tabela, const QString& warunek, const db::Params& parametry) {
    QString nazwa;
    try {
        nazwa = Identyfikator(tabela);
    } catch (const Wyjatek&) {
        return -1;  // a bad name is an error like any other
    }
    return IleRekordow(QStringLiteral("%1 WHERE %2").arg(nazwa, warunek), parametry);
}

int PobierzLiczbeFD(const QString& tabela, const QString& kolumna, const QString& warunek, const db::Params& parametry) {
    QString sql = QStringLiteral("SELECT %1 from %2").arg(Identyfikator(kolumna), Identyfikator(tabela));
    if (!warunek.isEmpty()) sql += QStringLiteral(" where ") + warunek;
    // Unlike the counts, errors here propagate; an invalid result gives 0.
    const QVariant v = PolaczenieGlowne().scalar(sql, parametry);
    return v.isValid() ? v.toInt() : 0;
}

void ZwiekszLiczniki(const QString& tabela, const QString& ogon, const QStringList& kolumny, const db::Params& parametry) {
    QStringList czesci;
    for (const QString& k : kolumny) czesci << QStringLiteral("%1=%1+1").arg(Identyfikator(k));
    // E.g. columns {Ile, Razem} with tail "WHERE ID = :id" give "UPDATE T SET
    // Ile=Ile+1,Razem=Razem+1 WHERE ID = :id".
    QString sql = QStringLiteral("UPDATE ") + Identyfikator(tabela) + QStringLiteral(" SET ") + czesci.join(QLatin1Char(','));
    if (!ogon.isEmpty()) sql += QLatin1Char(' ') + ogon;
    PolaczenieGlowne().execute(sql, parametry);
}

ControlsOff::ControlsOff(db::DataSet& ds) : ds_(ds) {
    // Paired with enableControls in the destructor, so an exception in the scope still re-enables
    // the controls.
    ds_.disableControls();
}

ControlsOff::~ControlsOff() {
    ds_.enableControls();
}

// --- Refresh ------------------------------------------------------------------------------

namespace {
void odswiez(db::DataSet& ds, bool otworz, int ms) {
    // Datasets that are closed or not in Browse state are left untouched.
    if (!ds.active() || ds.state() != db::DataSetState::Browse) return;
    ds.disableControls();
    // Taken before reloading so the same record can be found again afterwards.
    const db::Bookmark b = ds.bookmark();
    try {
        if (ds.lockType == db::LockType::BatchOptimistic) {
            // A failed write is reported and the cached changes stay.
            try {
                ds.updateBatch();
            } catch (const std::exception& e) {
                // This return skips the final enableControls, so controls are re-enabled here to
                // keep the pair balanced; the dataset is not reloaded.
                ds.enableControls();
                ObsluzWyjatek(e);
                return;
            }
            ds.close();
            // Only OdswiezDataSetZOpoznieniem passes a non-zero pause between close and open.
            if (ms > 0) Czekaj(ms);
            ds.open();
        } else if (otworz) {
            ds.close();
            if (ms > 0) Czekaj(ms);
            ds.open();
        } else {
            // Without batch caching or a reopen request the dataset is requeried in place.
            ds.requery();
        }
        // When the bookmark no longer resolves after the reload, the position stays where the
        // reload left it.
        if (ds.bookmarkValid(b)) ds.gotoBookmark(b);
    } catch (const std::exception&) {
        // Refreshing is best effort: the dataset stays as the error left it.
    }
    ds.enableControls();
}
}  // namespace

void OdswiezDataSet(db::DataSet& ds) { odswiez(ds, false, 0); }
void OdswiezDataSetZOtwarciem(db::DataSet& ds, bool otworz) { odswiez(ds, otworz, 0); }

void OdswiezDataSetZOpoznieniem(db::DataSet& ds, bool otworz, int ms) {
    Klepsydra k;
    odswiez(ds, otworz, ms);
}

// --- Status updates ----------------------------------------------------------------------

void UstawStatusKasy(int id, int status, const QDateTime& data) {
    // Status 1 clears DataLikwidacji; any other status stores the given date as a day serial.
    if (status == 1)
        PolaczenieGlowne().execute(QStringLiteral("UPDATE Kasy SET Status = :s, DataLikwidacji = null WHERE ID = :id"),
                                   db::Params{{QStringLiteral("s"), status}, {QStringLiteral("id"), id}});
    else
        PolaczenieGlowne().execute(QStringLiteral("UPDATE Kasy SET Status = :s, DataLikwidacji = :DPrzegl WHERE ID = :id"),
                                   db::Params{{QStringLiteral("s"), status},
                                              {QStringLiteral("DPrzegl"), db::DoSerialu(data)},
                                              {QStringLiteral("id"), id}});
}

void UstawStatusUrzadzenia(int id, int status, const QDateTime& data) {
    QDateTime nastepny = data;
    // Status 1 computes the next inspection as DataOstPrzeglad plus CoIlePrzeglad months, e.g. 12
    // months on for 12; with no row or no date it becomes invalid. Other statuses keep the given
    // date.
    if (status == 1) {
        const auto w = PolaczenieGlowne().rows(
            QStringLiteral("SELECT DataOstPrzeglad, CoIlePrzeglad FROM TUrzadzenia WHERE id = :id"), {{QStringLiteral("id"), id}});
        nastepny = QDateTime();
        if (!w.empty() && db::JestData(w[0][0]))
            nastepny = db::ZSerialu(db::DodajDoDaty(QStringLiteral("m"), w[0][1].toDouble(), w[0][0].toDouble()));
    }
    // An invalid date is written as NULL rather than converted.
    PolaczenieGlowne().execute(QStringLiteral("UPDATE TUrzadzenia SET Status = :s, DataNastPrzegl = :DPrzegl WHERE ID = :id"),
                               db::Params{{QStringLiteral("s"), status},
                                          {QStringLiteral("DPrzegl"), nastepny.isValid() ? QVariant(db::DoSerialu(nastepny)) : QVariant()},
                                          {QStringLiteral("id"), id}});
}

}  // namespace rpr
