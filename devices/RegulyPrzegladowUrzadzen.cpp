/*
 * Runs the device inspection workflow on TModul_bazy's shared datasets and connection.
 * RozpocznijPrzeglad inserts a history row prefilled from the device, and the dialog edits it.
 * ZapiszPrzegladUrzadzenia then posts that row and updates the device in one transaction, while
 * PorzucPrzeglad cancels it instead. WycofajPrzeglad deletes the latest inspection and restores
 * the previous one's parameters. ZapiszLikwidacje records a liquidation. Each write ends by
 * requerying the device dataset inside Bezpiecznie. UrzadzeniaDlaZlecenia temporarily widens the
 * device dataset to statuses 1 and 2 and restores it when destroyed.
 */
#include "devices/RegulyPrzegladowUrzadzen.h"

#include <optional>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TModul_bazy.h"
#include "devices/RegulyUrzadzen.h"

namespace rpr {

namespace {

db::Field& pole(db::DataSet& ds, const char* nazwa) {
    return ds.fieldByName(QString::fromLatin1(nazwa));
}

// Only positive serials are dates; 0 or a negative value is stored as NULL.
QVariant DataLubNull(double serial) {
    return serial > 0 ? QVariant(serial) : QVariant();
}

struct DaneUrzadzenia {
    int status = 0;
    QVariant okres, tryb, serwisant, opiekun;
};

// Returns nullopt when no row has this ID. Fields other than status stay QVariants, so a NULL
// survives into the history row.
std::optional<DaneUrzadzenia> Urzadzenie(db::Connection& c, int id) {
    const auto w =
        c.rows(QStringLiteral("SELECT Status, CoIlePrzeglad, TrybZawiadOPrzID, "
                              "IDSerwDoPrzegl, OpiekunID FROM TUrzadzenia WHERE ID = :id"),
               {{QStringLiteral("id"), id}});
    if (w.empty()) return std::nullopt;
    return DaneUrzadzenia{w[0][0].toInt(), w[0][1], w[0][2], w[0][3], w[0][4]};
}

}  // namespace

// Does nothing on a closed dataset; otherwise it requeries and then locates the device so that the
// current row is the device again.
void OdswiezUrzadzenia(TModul_bazy& m, int id) {
    db::DataSet& u = *m.ADSUrzadzenia;
    if (!u.active()) return;
    u.requery();
    u.locate(QStringLiteral("ID"), id);
}

// Returns false without opening anything when the device does not exist. The serviceman is
// IDSerwDoPrzegl unless that is 0 or NULL, in which case OpiekunID is used. The row stays in
// insert state for the dialog.
bool RozpocznijPrzeglad(TModul_bazy& m, int id) {
    const std::optional<DaneUrzadzenia> u = Urzadzenie(m.ADOConReparant, id);
    if (!u) return false;
    m.OtworzBazy({m.ADSUrzadzenia, m.ADSSerw, m.ADSTrybZaw, m.ADSHPrzUrzadzen});
    m.ADSUrzadzenia->locate(QStringLiteral("ID"), id);
    db::DataSet& h = *m.ADSHPrzUrzadzen;
    h.insert();
    pole(h, "UrzadzenieID").setAsInteger(id);
    pole(h, "TrybWykonaniaID").setValue(u->tryb);
    pole(h, "TrybNastID").setValue(u->tryb);
    pole(h, "NaIleMiesiecy").setValue(u->okres);
    pole(h, "ReparantID").setValue(u->serwisant.toInt() != 0 ? u->serwisant : u->opiekun);
    pole(h, "DataWykonania").setAsFloat(db::DoSerialu(ui().now().date()));
    return true;
}

// A zero period returns before any question is asked. A device whose stored period is 0 triggers a
// question: Cancel returns to the dialog, No abandons, and Yes saves. A missing device skips the
// question.
WynikPrzegladu ZapiszPrzegladUrzadzenia(TModul_bazy& m, int id) {
    db::DataSet& h = *m.ADSHPrzUrzadzen;
    if (!h.editing()) h.edit();
    const int okres = pole(h, "NaIleMiesiecy").asInteger();
    if (okres == 0) return WynikPrzegladu::OkresZerowy;
    const std::optional<DaneUrzadzenia> u = Urzadzenie(m.ADOConReparant, id);
    if (u && u->okres.toInt() == 0) {
        const int odp = PytanieTakNieAnuluj(
            QString::fromUtf8(
                "To urządzenie miało przypisany zerowy okres między przeglądami.\n\rOznacza to, "
                "że nie było to urządzenie wymagające przeglądów.\n\rCzy na pewno chcesz zmienić "
                "parametry urządzenia?"),
            QStringLiteral("Pytanie"));
        if (odp == mrCancel) return WynikPrzegladu::Powrot;
        if (odp != mrYes) return WynikPrzegladu::Porzucony;
    }
    Klepsydra k;
    pole(h, "UrzadzenieID").setAsInteger(id);
    // These values are read from the row before post, for the device update.
    const double data = SerialDaty(pole(h, "DataWykonania").value());
    const QVariant tryb = pole(h, "TrybNastID").value();
    const QVariant serwisant = pole(h, "ReparantID").value();
    {
        db::Transakcja t(m.ADOConReparant);
        h.post();
        // DataNastPrzegl moves only for status 1. Example: date D with a period of 12 gives
        // DataPoMiesiacach(D, 12), and a date of 0 stores NULL for both dates.
        m.ADOConReparant.execute(
            QStringLiteral("UPDATE TUrzadzenia SET DataOstPrzeglad = :d, CoIlePrzeglad = :p, "
                           "TrybZawiadOPrzID = :t, IDSerwDoPrzegl = :r, DataNastPrzegl = CASE "
                           "WHEN Status = 1 THEN :n ELSE DataNastPrzegl END WHERE ID = :id"),
            {{QStringLiteral("d"), DataLubNull(data)},
             {QStringLiteral("p"), okres},
             {QStringLiteral("t"), tryb},
             {QStringLiteral("r"), serwisant},
             {QStringLiteral("n"), DataLubNull(DataPoMiesiacach(data, okres))},
             {QStringLiteral("id"), id}});
        t.commit();
    }
    // Written: a failure to read it back is shown, never taken for a failed save.
    Bezpiecznie([&] { OdswiezUrzadzenia(m, id); });
    return WynikPrzegladu::Zapisany;
}

// Cancels only a row that is open and being edited; otherwise it does nothing.
void PorzucPrzeglad(TModul_bazy& m) {
    db::DataSet& h = *m.ADSHPrzUrzadzen;
    if (h.active() && h.editing()) h.cancel();
}

bool WycofajPrzeglad(TModul_bazy& m, int id) {
    db::Connection& c = m.ADOConReparant;
    // Newest first, with a NULL date sorted as 0 and ties broken by the higher ID. Row 0 is
    // deleted, and row 1, if present, supplies the parameters to restore.
    const auto przeglady =
        c.rows(QStringLiteral("SELECT ID, DataWykonania, TrybNastID, NaIleMiesiecy FROM "
                              "HistPrzeglUrzadzen WHERE UrzadzenieID = :id ORDER BY "
                              "coalesce(DataWykonania, 0) DESC, ID DESC"),
               {{QStringLiteral("id"), id}});
    if (przeglady.empty()) {
        KomunikatBledu(QStringLiteral("Lista przeglądów jest pusta!"), QStringLiteral("Błąd!"));
        return false;
    }
    if (OstrzezenieOkAnuluj(
            QString::fromUtf8("Ta funkcja usunie ostatni wg daty przegląd urządzenia\r\nW "
                              "kartotece kas przywrócone zostaną poprzednie parametry\r\nCzy na "
                              "pewno usunąć ostatni przegląd?"),
            QString::fromUtf8("Usunięcie przeglądu")) != mrOk)
        return false;
    Klepsydra k;
    // The device is read before anything is deleted, for its status.
    const std::optional<DaneUrzadzenia> u = Urzadzenie(c, id);
    {
        db::Transakcja t(c);
        c.execute(QStringLiteral("DELETE FROM HistPrzeglUrzadzen WHERE ID = :id"),
                  db::Params{{QStringLiteral("id"), przeglady[0][0]}});
        if (przeglady.size() > 1) {
            const auto& p = przeglady[1];
            const double data = SerialDaty(p[1]);
            // The next date is recomputed only for status 1, a positive previous date and a
            // non-NULL period; otherwise it is kept.
            const bool nastepny = u && u->status == 1 && data > 0 && !p[3].isNull();
            c.execute(
                QStringLiteral("UPDATE TUrzadzenia SET DataOstPrzeglad = :d, "
                               "TrybZawiadOPrzID = :t, CoIlePrzeglad = :p, DataNastPrzegl = "
                               "CASE WHEN :nowa THEN :n ELSE DataNastPrzegl END WHERE ID = :id"),
                {{QStringLiteral("d"), DataLubNull(data)},
                 {QStringLiteral("t"), p[2]},
                 {QStringLiteral("p"), p[3]},
                 {QStringLiteral("nowa"), nastepny ? 1 : 0},
                 {QStringLiteral("n"), DataLubNull(DataPoMiesiacach(data, p[3].toInt()))},
                 {QStringLiteral("id"), id}});
        } else {
            // With no earlier inspection left, the parameters are cleared. The CASE has no ELSE,
            // so DataNastPrzegl becomes NULL unless the status is 2.
            c.execute(QStringLiteral("UPDATE TUrzadzenia SET CoIlePrzeglad = 0, DataOstPrzeglad = "
                                     "NULL, TrybZawiadOPrzID = NULL, DataNastPrzegl = CASE WHEN "
                                     "Status = 2 THEN DataNastPrzegl END WHERE ID = :id"),
                      db::Params{{QStringLiteral("id"), id}});
        }
        t.commit();
    }
    // Undone: a failure to read it back is shown, never taken for a failed undo (trying again
    // would undo the inspection before it as well).
    Bezpiecznie([&] {
        OdswiezUrzadzenia(m, id);
        if (m.ADSHPrzUrzadzen->active()) m.ADSHPrzUrzadzen->requery();
    });
    return true;
}

// Empty texts are stored as NULL. Status 2 with the date at midnight is set only for a valid date,
// inside the same transaction.
void ZapiszLikwidacje(TModul_bazy& m, int id, const QDate& data, const QString& stan,
                      const QString& opis) {
    db::Connection& c = m.ADOConReparant;
    {
        db::Transakcja t(c);
        c.execute(QStringLiteral("UPDATE TUrzadzenia SET StanUrzadz = :s, PrzLikwidacji = :o "
                                 "WHERE ID = :id"),
                  {{QStringLiteral("s"), stan.isEmpty() ? QVariant() : QVariant(stan)},
                   {QStringLiteral("o"), opis.isEmpty() ? QVariant() : QVariant(opis)},
                   {QStringLiteral("id"), id}});
        if (data.isValid()) UstawStatusUrzadzenia(id, 2, QDateTime(data, QTime(0, 0)));
        t.commit();
    }
    Bezpiecznie([&] { OdswiezUrzadzenia(m, id); });
}

// Saves both status parameters and the filter state, then lifts the filter, shows statuses 1 and 2
// and requeries.
UrzadzeniaDlaZlecenia::UrzadzeniaDlaZlecenia(db::DataSet& urzadzenia)
    : ds_(urzadzenia),
      status_(urzadzenia.parameter(QStringLiteral("Status"))),
      status2_(urzadzenia.parameter(QStringLiteral("Status2"))),
      filtr_(urzadzenia.filter()),
      filtrowane_(urzadzenia.filtered()) {
    ds_.setFiltered(false);
    ds_.setParameter(QStringLiteral("Status"), 1);
    ds_.setParameter(QStringLiteral("Status2"), 2);
    if (ds_.active()) ds_.requery();
}

// Restores the parameters first and requeries, then the filter. Errors are handled here, so none
// leaves the destructor.
UrzadzeniaDlaZlecenia::~UrzadzeniaDlaZlecenia() {
    try {
        ds_.setParameter(QStringLiteral("Status"), status_);
        ds_.setParameter(QStringLiteral("Status2"), status2_);
        if (ds_.active()) ds_.requery();
        ds_.setFilter(filtr_);
        ds_.setFiltered(filtrowane_);
    } catch (const std::exception& e) {
        ObsluzWyjatek(e);
    }
}

}  // namespace rpr
