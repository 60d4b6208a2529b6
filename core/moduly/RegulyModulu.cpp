// Business rules of the main data module's datasets: keys and defaults of new records, values
// derived before saving, calculated fields, shown texts, checks and dependent deletes.

#include <QDate>
#include <cmath>
#include <memory>
#include <optional>

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Urzadzenia.h"
#include "core/Wyjatki.h"
#include "core/db/DataSource.h"
#include "core/db/DzienSerial.h"
#include "core/db/FormatyWyswietlania.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/MiejscaInstalacji.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmKasaData.h"

namespace rpr {

using db::Currency;
using db::DataSet;
using db::DataSetState;
using db::Field;
using db::FieldType;

namespace {

// Line break between the lines of a calculated address and before its phone line, in the Windows
// form (CR then LF).
const QString kCrLf = QStringLiteral("\r\n");

// Reads a column's text by name and gives an empty string when the dataset has no such column, so
// one address builder serves datasets whose queries carry different columns.
QString Tekst(DataSet& ds, const QString& pole) {
    const Field* f = ds.findField(pole);
    return f ? f->asString() : QString();
}

// Numeric twin of Tekst: a column the dataset lacks counts as 0.0.
double Liczba(DataSet& ds, const QString& pole) {
    const Field* f = ds.findField(pole);
    return f ? f->asFloat() : 0.0;
}

// Writes only when the column exists; a missing column is skipped silently, so a shared calc
// handler can run on datasets that lack some of its target fields.
void Ustaw(DataSet& ds, const QString& pole, const QVariant& wartosc) {
    if (Field* f = ds.findField(pole)) f->setValue(wartosc);
}

// --- Calculated addresses -------------------------------------------------------------------

// Which columns an address is made of in each kind of dataset.
struct PolaAdresu {
    // Column whose text is the first line of the address (a firm's or place's name).
    QString nazwa;
    QString poczta;  // empty: the town is always used
    // Boolean column telling whether the post office replaces the town; empty means the town is
    // always used.
    QString pocztaZaKodem;
};

// Street line as "Ulica NrDomu", with "/NrLokalu" only when a flat number is given: "Długa", "5",
// "3" gives "Długa 5/3", and without a flat "Długa 5". The space is kept even when both parts are
// empty.
QString UlicaNr(DataSet& ds) {
    QString t =
        Tekst(ds, QStringLiteral("Ulica")) + QLatin1Char(' ') + Tekst(ds, QStringLiteral("NrDomu"));
    const QString lokal = Tekst(ds, QStringLiteral("NrLokalu"));
    if (!lokal.isEmpty()) t += QLatin1Char('/') + lokal;
    return t;
}

// Phone line, starting with its own line break so an address without phones simply ends at the
// town line. Both phones give "tel: t1, t2"; only the second gives "tel: t2"; none gives an empty
// string.
QString LiniaTelefonow(DataSet& ds) {
    const QString t1 = Tekst(ds, QStringLiteral("Telefon1"));
    const QString t2 = Tekst(ds, QStringLiteral("Telefon2"));
    if (!t1.isEmpty())
        return kCrLf + QStringLiteral("tel: ") + t1 +
               (t2.isEmpty() ? QString() : QStringLiteral(", ") + t2);
    if (!t2.isEmpty()) return kCrLf + QStringLiteral("tel: ") + t2;
    return {};
}

// The post office column is used only when pocztaZaKodem names a column that exists and is true;
// otherwise Miasto. The lines are: name, street line, then postcode and town, plus the optional
// phone line.
QString Adres(DataSet& ds, const PolaAdresu& p) {
    const Field* zaKodem = p.pocztaZaKodem.isEmpty() ? nullptr : ds.findField(p.pocztaZaKodem);
    const QString miejscowosc =
        zaKodem && zaKodem->asBoolean() ? Tekst(ds, p.poczta) : Tekst(ds, QStringLiteral("Miasto"));
    return Tekst(ds, p.nazwa) + kCrLf + UlicaNr(ds) + kCrLf +
           Tekst(ds, QStringLiteral("KodPocztowy")) + QLatin1Char(' ') + miejscowosc +
           LiniaTelefonow(ds);
}

// --- Working days of an order ---------------------------------------------------------------

void DniZlecenia(DataSet& ds) {
    // Days an order has been open, from its acceptance date to today's date from ui().now().
    const Field* przyjete = ds.findField(QStringLiteral("DataPrzZlec"));
    // Without the column or without a date (as db::JestData judges it), Dni and DniRobocze are not
    // written at all.
    if (!przyjete || !db::JestData(przyjete->rawValue())) return;
    const QDate p = przyjete->asDate();
    const QDate t = ui().now().date();
    const int dni = static_cast<int>(std::abs(p.daysTo(t)));
    // Monday of the acceptance week; whole weeks are counted from it, so every week boundary
    // crossed takes off one weekend.
    const QDate poniedzialek = p.addDays(1 - p.dayOfWeek());
    const int tygodnie = static_cast<int>(std::abs(poniedzialek.daysTo(t)) / 7);
    const int T = t.dayOfWeek();
    const int P = p.dayOfWeek();
    // Weekend ends adjust the count. Accepted on a Wednesday, today the next Monday: dni 5, one
    // week from the earlier Monday, robocze 5−2 = 3 (Thu, Fri, Mon). Accepted on a Saturday, today
    // Monday: dni 2, one week, robocze 2−2+1 = 1.
    const int robocze = dni - 2 * tygodnie - (T >= 6 ? T - 5 : 0) + (P >= 6 ? P - 5 : 0);
    Ustaw(ds, QStringLiteral("Dni"), dni);
    Ustaw(ds, QStringLiteral("DniRobocze"), robocze);
}

// --- Shown texts ----------------------------------------------------------------------------

// Sets the shown text of a field; the edit text stays the stored value.
void TekstPola(DataSet& ds, const QString& pole, std::function<QString(Field&)> tekst) {
    // The handler is attached when the field is created. It changes only the displayed text; when
    // the text is asked for editing, t is left as it was passed in, so editing works on the stored
    // value.
    ds.onFieldCreated(pole, [tekst](Field& f) {
        f.onGetText = [tekst](Field& p, QString& t, bool wyswietlany) {
            if (wyswietlany) t = tekst(p);
        };
    });
}

// Protocol rate text: null gives nothing, -1 gives "ZW", any other value gives e.g. "23 %".
QString TekstStawki(Field& f) {
    if (f.isNull()) return {};
    if (f.asInteger() == -1) return QStringLiteral("ZW");
    return f.asString() + QStringLiteral(" %");
}

}  // namespace

namespace reguly {

// Public entry to the calculated address for code outside this file, with the same column rules as
// Adres.
QString AdresZeZbioru(DataSet& ds, const QString& nazwa, const QString& poczta,
                      const QString& pocztaZaKodem) {
    return Adres(ds, {nazwa, poczta, pocztaZaKodem});
}

// Labels are applied as each field is created; labels are read as UTF-8 and field names as
// Latin-1.
void UstawEtykiety(DataSet& ds, std::initializer_list<std::pair<const char*, const char*>> etykiety) {
    for (const auto& [pole, etykieta] : etykiety) {
        const QString e = QString::fromUtf8(etykieta);
        ds.onFieldCreated(QString::fromLatin1(pole), [e](db::Field& f) { f.displayLabel = e; });
    }
}

// Chains a handler onto an event instead of replacing it. The first handler is stored as it is;
// each later one is wrapped so the earlier chain runs first, so rules on one event run in the
// order they were added.
void Dolacz(Zdarzenie& zdarzenie, Zdarzenie nowe) {
    if (!zdarzenie) {
        zdarzenie = std::move(nowe);
        return;
    }
    zdarzenie = [stare = std::move(zdarzenie), nowe = std::move(nowe)](DataSet& ds) {
        stare(ds);
        nowe(ds);
    };
}

// A key counts only when the column exists, is not null and is not 0; a 0 is treated as no key.
bool MaKlucz(DataSet& ds, const QString& pole) {
    const Field* f = ds.findField(pole);
    return f && !f->isNull() && f->asLargeInt() != 0;
}

// Preferences come from the preferences window only while it is open; otherwise an invalid
// QVariant is returned, which the defaults below test with isValid and then skip.
QVariant Preferencja(const QString& kontrolka) {
    OknoModulu* p = OtwarteOkno(OknoListy::FormPreferencje);
    return p ? p->wartosc(kontrolka) : QVariant();
}

}  // namespace reguly

using namespace reguly;

// --- The rules ------------------------------------------------------------------------------

void TModul_bazy::UstawReguly() {
    // Generator of candidate keys that NadajKluczLosowy draws from.
    LosowanieID = NoweLosoweID;
    // The delete of a register's technicians is bound to the main connection once; its parameter
    // is filled on each delete of a register.
    acmdDelSerwisKasy.setConnection(&ADOConReparant);
    acmdDelSerwisKasy.setCommandText(
        QStringLiteral("DELETE FROM sks_SerwKas WHERE sksKasaID=:sksKasaID;"));

    // Keys and defaults of new records.
    for (db::TqvADODataSet* z : {ADSZlecKas, ADSProtOdczytu})
        Dolacz(z->onNewRecord, [this](DataSet& ds) { NadajKluczLosowy(ds); });
    // A new register starts with Status 1, the only status the next-inspection rule below computes
    // for; the inspection period comes from the preferences only when that window is open and
    // gives a value.
    Dolacz(ADSKasy->onNewRecord, [](DataSet& ds) {
        ds.fieldByName(QStringLiteral("Status")).setAsInteger(1);
        const QVariant coIle = Preferencja(QStringLiteral("JvSpECoIlePrzegladEdit"));
        if (coIle.isValid() && !coIle.isNull())
            ds.fieldByName(QStringLiteral("CoIlePrzeglad")).setAsInteger(coIle.toInt());
    });
    // A unique number another register holds is refused; an unchanged one is not tested.
    Dolacz(ADSKasy->beforePost, [](DataSet& ds) {
        SprawdzNrUnikatowy(ds, QStringLiteral("NrUnikatowy"), QStringLiteral("Id"));
    });
    // New taxpayers default to the post office after the postcode, so their calculated address
    // shows Poczta rather than Miasto.
    Dolacz(ADSFirmyAll->onNewRecord, [](DataSet& ds) {
        ds.fieldByName(QStringLiteral("Kraj")).setAsString(QStringLiteral("POLSKA"));
        ds.fieldByName(QStringLiteral("tFirmyPocztaZaKodem")).setAsBoolean(true);
    });
    // New places get the same post office default as taxpayers.
    Dolacz(ADSMInstalF->onNewRecord, [](DataSet& ds) {
        ds.fieldByName(QStringLiteral("tMInstalPocztaZaKodem")).setAsBoolean(true);
    });
    // Each new model starts with IloscRaportow 1855 until it is changed.
    Dolacz(ADSTypKasyAll->onNewRecord,
           [](DataSet& ds) { ds.fieldByName(QStringLiteral("IloscRaportow")).setAsInteger(1855); });
    // Default VAT of new goods from the preferences, skipped when the window is closed or gives no
    // value.
    Dolacz(ADSTowary->onNewRecord, [](DataSet& ds) {
        const QVariant vat = Preferencja(QStringLiteral("JvDBLookupComboVatEdit"));
        if (vat.isValid() && !vat.isNull()) ds.fieldByName(QStringLiteral("VatID")).setValue(vat);
    });
    // A new item links to the current order's newID only when the orders are open and not empty;
    // otherwise the link stays unset. The entry date is always today.
    Dolacz(ADSPozDZlec->onNewRecord, [this](DataSet& ds) {
        const Field* zlecenie = ADSZlecKas->active() && !ADSZlecKas->isEmpty()
                                    ? ADSZlecKas->findField(QStringLiteral("newID"))
                                    : nullptr;
        if (zlecenie)
            ds.fieldByName(QStringLiteral("newIDZlecenia")).setValue(zlecenie->rawValue());
        ds.fieldByName(QStringLiteral("DataWpisania")).setAsDate(ui().now().date());
    });
    // A new order log entry is dated today.
    Dolacz(ADSLogZlKas->onNewRecord, [](DataSet& ds) {
        ds.fieldByName(QStringLiteral("DataWyst")).setAsDate(ui().now().date());
    });
    // A replacement row takes its register's ID from the master dataset when one is set and open,
    // and starts with the service book box unticked.
    Dolacz(ADSWymMod->onNewRecord, [](DataSet& ds) {
        const db::DataSource* master = ds.masterSource();
        if (master && master->dataSet() && master->dataSet()->active()) {
            if (const Field* id = master->dataSet()->findField(QStringLiteral("ID")))
                ds.fieldByName(QStringLiteral("KasaID")).setValue(id->rawValue());
        }
        ds.fieldByName(QStringLiteral("tWymModuluDoKS")).setAsBoolean(false);
    });
    // A new inspection starts with kind 0 and a working-device state text. The register's numbers
    // and dates are copied only when the register list is open and has a row; each pair is target,
    // then source.
    Dolacz(ADSHPrzegl->onNewRecord, [this](DataSet& ds) {
        ds.fieldByName(QStringLiteral("tHistPrzeglRodzaj")).setAsInteger(0);
        ds.fieldByName(QStringLiteral("tHistPrzeglStanKasy"))
            .setAsString(QStringLiteral("Urządzenie działa prawidłowo"));
        // Without a current register the copied columns stay empty.
        if (!ADSKasy->active() || ADSKasy->isEmpty()) return;
        const std::pair<const char*, const char*> kopia[] = {
            {"hpNrUnikatowy", "NrUnikatowy"},
            {"hpNrSeryjny", "NrSeryjny"},
            {"hpNrEwidencyjny", "NrEwidencyjny"},
            {"hpDtSprzedazy", "DataSprzedazy"},
            {"hpDtFiskalizacji", "DataFiskalizacji"}};
        for (const auto& [cel, zrodlo] : kopia)
            ds.fieldByName(QString::fromLatin1(cel))
                .setValue(ADSKasy->fieldByName(QString::fromLatin1(zrodlo)).rawValue());
    });
    // After a protocol row is inserted, the service firm dataset is opened if closed so its town
    // can be read; that town becomes the protocol's place, and today its drawing-up date.
    Dolacz(ADSProtOdczytu->afterInsert, [this](DataSet& ds) {
        if (!ADSSerwis->active()) ADSSerwis->open();
        ds.fieldByName(QStringLiteral("Miejsce"))
            .setAsString(Tekst(*ADSSerwis, QStringLiteral("Miasto")));
        ds.fieldByName(QStringLiteral("DataSporzadzenia")).setAsDate(ui().now().date());
    });
    // A new manufacturer's Typ is set only when the producers window is open and the list is
    // filtered: with the window's ActionProducenci on it is "PRODUCENT/IMPORTER", otherwise
    // "SERWIS".
    Dolacz(ADSProducent->onNewRecord, [](DataSet& ds) {
        OknoModulu* okno = OtwarteOkno(OknoListy::FormProducenci);
        if (!okno || !ds.filtered()) return;
        ds.fieldByName(QStringLiteral("Typ"))
            .setAsString(okno->wartosc(QStringLiteral("ActionProducenci")).toBool()
                             ? QStringLiteral("PRODUCENT/IMPORTER")
                             : QStringLiteral("SERWIS"));
    });

    // Values derived before saving: the next inspection date, by calendar months.
    auto nastepnaData = [](const QString& coIle, const QString& od, const QString& cel,
                           bool tylkoAktywne) {
        // Builds a beforePost handler from the names of a months column, a start-date column and a
        // target column. It does nothing when a column is missing, the months are null or the
        // start holds no date; with tylkoAktywne, only Status 1 rows are computed.
        return [=](DataSet& ds) {
            const Field* miesiace = ds.findField(coIle);
            const Field* data = ds.findField(od);
            if (!miesiace || !data || miesiace->isNull() || !db::JestData(data->rawValue())) return;
            if (tylkoAktywne && ds.fieldByName(QStringLiteral("Status")).asInteger() != 1) return;
            // Target = start date plus the months as calendar months through db::DodajDoDaty("m",
            // …); a period of 12 after a last inspection gives the same day a year later.
            ds.fieldByName(cel).setValue(db::DodajDoDaty(QStringLiteral("m"), miesiace->asFloat(),
                                                         data->rawValue().toDouble()));
        };
    };
    // Both register lists derive DataNastPrzegladu from DataOstPrzegladu and CoIlePrzeglad.
    for (db::TqvADODataSet* z : {ADSKasy, ADSKasyF})
        Dolacz(z->beforePost,
               nastepnaData(QStringLiteral("CoIlePrzeglad"), QStringLiteral("DataOstPrzegladu"),
                            QStringLiteral("DataNastPrzegladu"), true));
    // Inspection histories compute for every row, whatever the status, from DataWykonania and
    // NaIleMiesiecy.
    for (db::TqvADODataSet* z : {ADSHPrzegl, ADSHPrzUrzadzen})
        Dolacz(z->beforePost,
               nastepnaData(QStringLiteral("NaIleMiesiecy"), QStringLiteral("DataWykonania"),
                            QStringLiteral("DataNastepnego"), false));
    // Devices use their own column names and are computed only while BiezacaEdycja().zave is set.
    Dolacz(ADSUrzadzenia->beforePost,
           [urzadzenia =
                nastepnaData(QStringLiteral("CoIlePrzeglad"), QStringLiteral("DataOstPrzeglad"),
                             QStringLiteral("DataNastPrzegl"), true)](DataSet& ds) {
               if (BiezacaEdycja().zave) urzadzenia(ds);
           });

    // Order items: goods chosen, values completed, no item without goods.
    ADSPozDZlec->onFieldCreated(QStringLiteral("IDTowaru"), [this](Field& f) {
        // Choosing goods copies their values into the item at once rather than at save.
        f.onChange = [this](Field& pole) { WybierzTowar(*pole.dataSet()); };
    });
    Dolacz(ADSPozDZlec->beforePost, [this](DataSet& ds) {
        // An item is stored only with goods that exist, and with their code, name, price and VAT
        // when it has just taken them.
        if (!DopelnijTowar(ds)) {
            // DopelnijTowar refuses an item whose goods id is null or matches no goods row; the
            // user gets the message and the goods column is brought into view.
            KomunikatBledu(QStringLiteral("Kod towaru nie może być pusty"), QStringLiteral("Błąd"));
            PokazKolumneTowaru();
            Przerwij();
        }
        // A null quantity becomes 1, and null price, discount and VAT become 0, so the item's
        // calculated values have numbers to work from.
        Field& ilosc = ds.fieldByName(QStringLiteral("Ilosc"));
        if (ilosc.isNull()) ilosc.setAsFloat(1);
        for (const QString& pole :
             {QStringLiteral("CenaNetto"), QStringLiteral("Upust"), QStringLiteral("VAT")}) {
            Field& f = ds.fieldByName(pole);
            if (f.isNull()) f.setAsFloat(0);
        }
    });

    // Automatic codes of new installation places.
    Dolacz(ADSMInstalF->beforePost, [this](DataSet& ds) { NadajKodMiejsca(ds); });

    // Dependent rows.
    ADSZlecKas->onWriteDelete = [this](DataSet& ds) { UsunZaleznePozycjeZlecenia(ds); };
    // A register's technicians and history go with it in the same transaction; its orders stay.
    ADSKasy->onWriteDelete = [this](DataSet& ds) {
        // Runs when the delete is written. It uses the register's Id for the technicians' delete
        // and every table below.
        const QVariant id = ds.fieldByName(QStringLiteral("Id")).rawValue();
        acmdDelSerwisKasy.parameters().clear();
        acmdDelSerwisKasy.setParameter(QStringLiteral("sksKasaID"), id);
        acmdDelSerwisKasy.execute();
        // Protocol lines are deleted before the protocols, because the subquery finds the lines
        // through their protocol rows; in the other order it would find none and the lines would
        // stay.
        for (const char* sql : {
                 "DELETE FROM TProtOdSzczeg WHERE newIDProtokolu IN "
                 "(SELECT newID FROM TProtokolOdczytu WHERE KasaID = :id)",
                 "DELETE FROM TProtokolOdczytu WHERE KasaID = :id",
                 "DELETE FROM HistPrzegladow WHERE KasaID = :id",
                 "DELETE FROM WymModulow WHERE KasaID = :id",
                 "DELETE FROM tHistMI WHERE tHistMIKasaID = :id",
                 "DELETE FROM hin_HistInst WHERE hinKasaID = :id",
             })
            ADOConReparant.execute(QString::fromLatin1(sql), db::Params{{QStringLiteral("id"), id}});
    };
    // The models go with their kind in the same transaction.
    ADSRodzUrzadz->onWriteDelete = [this](DataSet& ds) {
        // Deleting a device kind deletes every model with its RodzajID through the shared work
        // command; the parameters are cleared before each use because the command is also used
        // elsewhere.
        const QVariant id = ds.fieldByName(QStringLiteral("ID")).rawValue();
        ACMDRob.setCommandText(QStringLiteral("Delete from TModelUrzadzenia where RodzajID = :id"));
        ACMDRob.parameters().clear();
        ACMDRob.setParameter(QStringLiteral("id"), id);
        ACMDRob.execute();
    };

    // The selection mark is written at once.
    ADSKasy->onFieldCreated(QStringLiteral("Wybrana"), [](Field& f) {
        // Any change of the selection mark posts the register row right away.
        f.onChange = [](Field& pole) { pole.dataSet()->post(); };
    });
    // Orders of the current year.
    Dolacz(ADSZlecKas->beforeOpen,
           [](DataSet& ds) { ds.setParameter(QStringLiteral("Rok"), ui().now().date().year()); });
    // A device kind may not take the name of another kind.
    ADSRodzUrzadz->onFieldCreated(QStringLiteral("Nazwa"), [this](Field& f) {
        // A kind's name is checked as it is validated, before the row is posted.
        f.onValidate = [this](Field& pole) { SprawdzNazweRodzaju(pole); };
    });

    // The remaining rule groups are attached to the same datasets; through Dolacz their handlers
    // run after those added above.
    UstawPolaWyliczane();
    UstawTekstyPol();
    UstawRegulyProtokolow();
    UstawRegulyWstawiania();
    UstawAnulowanieZrodel();
}

// Gives a new row a random newID that is not in the table yet. The table name comes from
// Unique_Table when the dataset is a TqvADODataSet, otherwise it stays empty.
void TModul_bazy::NadajKluczLosowy(DataSet& ds) {
    const auto* z = qobject_cast<const db::TqvADODataSet*>(&ds);
    const QString tabela = z ? z->Unique_Table() : QString();
    // Candidates are drawn until CzyIstniejeInt reports the value as free in the table's newID
    // column.
    int id = LosowanieID();
    try {
        while (CzyIstniejeInt(tabela, QStringLiteral("newID"), id)) id = LosowanieID();
    } catch (const std::exception&) {
        // A failed check keeps the candidate; the table's unique index still guards it.
    }
    ds.fieldByName(QStringLiteral("newID")).setAsInteger(id);
}

namespace {

// The goods values an item copies: code, name, selling price, VAT id and percent. Read from the
// table, so that a list of goods narrowed by typing never hides the goods chosen.
std::vector<QVariant> DaneTowaru(db::Connection& c, const QVariant& id) {
    // One query row: code, name, selling price, VAT id and percent, in the order KopiujTowar
    // expects. The LEFT JOIN keeps goods without a VAT, with a null percent; an unknown id gives
    // an empty vector.
    const auto w = c.rows(
        QStringLiteral("SELECT TTowary.KodTowaru, TTowary.Nazwa, TTowary.CenaSprzedazy, "
                       "TTowary.VatID, VAT.Procent FROM TTowary "
                       "LEFT JOIN VAT ON TTowary.VatID = VAT.IDVat WHERE TTowary.IDTowaru = :id"),
        {{QStringLiteral("id"), id}});
    return w.empty() ? std::vector<QVariant>{} : w[0];
}

// Copies by position: KodTowaru, Nazwa as Towar, CenaSprzedazy as CenaNetto, VatID as VATID and
// Procent as VAT. It needs all five values, which callers ensure by testing for an empty result.
void KopiujTowar(DataSet& pozycja, const std::vector<QVariant>& towar) {
    const char* const pola[] = {"KodTowaru", "Towar", "CenaNetto", "VATID", "VAT"};
    for (size_t i = 0; i < std::size(pola); ++i)
        pozycja.fieldByName(QString::fromLatin1(pola[i])).setValue(towar[i]);
}

}  // namespace

// A cleared goods id, or one that matches no goods, leaves the item's values as they were.
void TModul_bazy::WybierzTowar(DataSet& pozycja) {
    const Field& id = pozycja.fieldByName(QStringLiteral("IDTowaru"));
    if (id.isNull()) return;
    const std::vector<QVariant> towar = DaneTowaru(ADOConReparant, id.rawValue());
    if (!towar.empty()) KopiujTowar(pozycja, towar);
}

// False, and so a refused save, when the item has no goods id or its goods are gone from the
// table.
bool TModul_bazy::DopelnijTowar(DataSet& pozycja) {
    const Field& id = pozycja.fieldByName(QStringLiteral("IDTowaru"));
    if (id.isNull()) return false;
    const std::vector<QVariant> towar = DaneTowaru(ADOConReparant, id.rawValue());
    if (towar.empty()) return false;
    // Goods taken in this edit without their values (they were missing then) take them now; an
    // item that keeps its goods keeps its price and the code it was priced with.
    const bool nowyTowar = pozycja.state() == db::DataSetState::Insert ||
                           id.oldValue().toLongLong() != id.asLargeInt();
    // Values are copied again only when the goods are new to this edit and the item's code differs
    // from theirs. A choice WybierzTowar already copied is not redone, so a price typed after
    // choosing stays; an item that keeps goods 5 keeps its old price even when goods 5 are now
    // priced differently.
    if (nowyTowar &&
        pozycja.fieldByName(QStringLiteral("KodTowaru")).asString() != towar[0].toString())
        KopiujTowar(pozycja, towar);
    return true;
}

// A new place's code: its taxpayer's code shortened to leave room for the taxpayer's next
// place number, drawn again while the taxpayer already has a place of that code.
void TModul_bazy::NadajKodMiejsca(DataSet& miejsce) {
    // Codes are given only to places being inserted, only with ChBAutoMIEdit ticked in an open
    // preferences window, and only when the place has a taxpayer.
    if (miejsce.state() != DataSetState::Insert) return;
    if (!Preferencja(QStringLiteral("ChBAutoMIEdit")).toBool()) return;
    const Field& firma = miejsce.fieldByName(QStringLiteral("FirmaID"));
    if (firma.isNull()) return;
    const qint64 firmaId = firma.asLargeInt();
    Klepsydra klepsydra;
    // The taxpayer's code is read from the table, not from the open taxpayer rows.
    const QString kodFirmy =
        ADOConReparant
            .scalar(QStringLiteral("SELECT Kodfirmy FROM TFirmy WHERE Id = :id"),
                    {{QStringLiteral("id"), firmaId}})
            .toString();
    // Each pass takes a fresh number from the taxpayer's counter, so every retry tries a different
    // code.
    for (;;) {
        const QString numer = QString::number(NastepnyNumerMiejsca(firmaId));
        // The code is at most 20 characters when the firm's code is long: a 22-character code with
        // number 7 keeps 19 characters plus "7", with number 123 it keeps 17 plus "123". A short
        // code "FIRMA" with 12 gives "FIRMA12".
        const QString kod = kodFirmy.left(std::max<qsizetype>(0, 20 - numer.size())) + numer;
        miejsce.fieldByName(QStringLiteral("KodMInst")).setAsString(kod);
        // A failed check stops the save with its message rather than taking the code as free.
        if (!KodMiejscaZajety(ADOConReparant, firmaId, kod)) return;
    }
}

// Takes the taxpayer's next place number in one statement, so that two workstations never
// take the same one.
int TModul_bazy::NastepnyNumerMiejsca(qint64 firmaId) {
    // Increment and read in one UPDATE … RETURNING; a null counter counts as 0, so a taxpayer's
    // first place gets 1.
    const auto wiersze = ADOConReparant.rows(
        QStringLiteral("UPDATE TFirmy SET MInstalID = coalesce(MInstalID, 0) + 1 WHERE Id = :id "
                       "RETURNING MInstalID"),
        {{QStringLiteral("id"), firmaId}});
    // No row updated means the place's FirmaID matches no taxpayer, and the save fails with this
    // message.
    if (wiersze.empty())
        throw Wyjatek(QStringLiteral("Nie znaleziono podatnika miejsca instalacji."));
    const int numer = wiersze[0][0].toInt();
    // The taxpayer being edited shows the number taken.
    if (ADSFirmyAll->active() && ADSFirmyAll->editing()) {
        const Field* id = ADSFirmyAll->findField(QStringLiteral("Id"));
        if (id && !id->isNull() && id->asLargeInt() == firmaId)
            ADSFirmyAll->fieldByName(QStringLiteral("MInstalID")).setAsInteger(numer);
    }
    return numer;
}

void TModul_bazy::UsunZaleznePozycjeZlecenia(DataSet& zlecenie) {
    // An order without newID has no dependent rows to delete.
    const QVariant newId = zlecenie.fieldByName(QStringLiteral("newID")).rawValue();
    if (!newId.isValid() || newId.isNull()) return;
    for (const QString& tabela : {QStringLiteral("LogZlecKas"), QStringLiteral("PozDZlec"),
                                  QStringLiteral("TDostElementy")}) {
        // Log entries, items and deliveries are deleted by the order's key. The table name passes
        // through Identyfikator before it goes into the text, and the key is a bound parameter.
        ACMDRob.setCommandText(QStringLiteral("Delete from %1 where newIDZlecenia = :newID")
                                   .arg(Identyfikator(tabela)));
        ACMDRob.parameters().clear();
        ACMDRob.setParameter(QStringLiteral("newID"), newId);
        ACMDRob.execute();
    }
}

void TModul_bazy::SprawdzNazweRodzaju(Field& nazwa) {
    // Checked only while BiezacaEdycja().zave is set and a name is given.
    if (!BiezacaEdycja().zave || nazwa.isNull()) return;
    const QVariant id = nazwa.dataSet()->fieldByName(QStringLiteral("ID")).value();
    // A kind not saved yet (null ID) is passed as an empty QVariant. When IstniejeInnyRodzaj finds
    // another kind with this name, OdmowNazwyRodzaju handles the refusal.
    if (IstniejeInnyRodzaj(nazwa.asString(), id.isNull() ? QVariant() : id)) OdmowNazwyRodzaju();
}

// --- Calculated fields ----------------------------------------------------------------------

void TModul_bazy::UstawPolaWyliczane() {
    // A device model's distributor and service firm, by their manufacturers' codes.
    ADSModUrzR->addLookupField(QStringLiteral("Dystrybutor"), FieldType::String, ADSProducent,
                               QStringLiteral("ProducentID"), QStringLiteral("Id"),
                               QStringLiteral("KodProducenta"));
    // Each lookup matches the model's ProducentID or SerwisID with the manufacturers' Id and shows
    // KodProducenta.
    ADSModUrzR->addLookupField(QStringLiteral("Serwis"), FieldType::String, ADSProducent,
                               QStringLiteral("SerwisID"), QStringLiteral("Id"),
                               QStringLiteral("KodProducenta"));
    // The manufacturer that issued an ID card.
    ADSLegitym->addLookupField(QStringLiteral("Producent"), FieldType::String, ADSProducent,
                               QStringLiteral("IDProducenta"), QStringLiteral("Id"),
                               QStringLiteral("KodProducenta"));
    // Taxpayers: name in NazwaFirmy, post office in Poczta, chosen by tFirmyPocztaZaKodem.
    const PolaAdresu firmy{QStringLiteral("NazwaFirmy"), QStringLiteral("Poczta"),
                           QStringLiteral("tFirmyPocztaZaKodem")};
    const PolaAdresu miejsca{QStringLiteral("Nazwa"), QStringLiteral("Poczta"),
                             QStringLiteral("tMInstalPocztaZaKodem")};
    // Datasets with an address column set get both UlicaNr and the multi-line Adres; those with
    // nullopt get UlicaNr only. The service firm's empty post office columns make its address
    // always use the town.
    const std::pair<db::TqvADODataSet*, std::optional<PolaAdresu>> adresy[] = {
        {ADSFirmy, firmy},
        {ADSFirmyAll, firmy},
        {ADSFirmZlKas, firmy},
        {ADSFirmyUrz, firmy},
        {ADSMInstal, miejsca},
        {ADSMInstalAll, miejsca},
        {ADSMInstalF, miejsca},
        {ADSMInstaDZlec, miejsca},
        {ADSMInstUrz, miejsca},
        // The place's name and post office under the names these queries give them.
        {ADSKasyF, PolaAdresu{QStringLiteral("TMInstal.Nazwa"), QStringLiteral("tMInstalPoczta"),
                              QStringLiteral("tMInstalPocztaZaKodem")}},
        {ADSUrzadzeniaF, PolaAdresu{QStringLiteral("Oddzial"), QStringLiteral("TMinstalPoczta"),
                                    QStringLiteral("tMInstalPocztaZaKodem")}},
        {ADSSerwis, PolaAdresu{QStringLiteral("NazwaFirmy"), QString(), QString()}},
        {ADSKasy, std::nullopt},
        {ADSUrzadzenia, std::nullopt},
        {ADSUrzadzDZlec, std::nullopt},
        {ADSUs, std::nullopt},
        {ADSProducent, std::nullopt},
    };
    // Fields are added before the calc handler that fills them; Ustaw skips any a dataset lacks.
    for (const auto& [z, adres] : adresy) {
        z->addCalculatedField(QStringLiteral("UlicaNr"), FieldType::String);
        if (adres) z->addCalculatedField(QStringLiteral("Adres"), FieldType::Memo);
        Dolacz(z->onCalcFields, [adres](DataSet& ds) {
            Ustaw(ds, QStringLiteral("UlicaNr"), UlicaNr(ds));
            if (adres) Ustaw(ds, QStringLiteral("Adres"), Adres(ds, *adres));
        });
    }

    // The order age fields are integers filled by DniZlecenia at each calculation.
    ADSZlecKas->addCalculatedField(QStringLiteral("Dni"), FieldType::Integer);
    ADSZlecKas->addCalculatedField(QStringLiteral("DniRobocze"), FieldType::Integer);
    Dolacz(ADSZlecKas->onCalcFields, DniZlecenia);

    // The notification modes an inspection was made under and sets for the next one.
    ADSHPrzegl->addLookupField(QStringLiteral("TrybWykon"), FieldType::String, ADSTrybZaw,
                               QStringLiteral("TrybWykonaniaID"), QStringLiteral("Id"),
                               QStringLiteral("Tryb"));
    // Both notification-mode lookups match against ADSTrybZaw's Id and show its Tryb.
    ADSHPrzegl->addLookupField(QStringLiteral("TrybWykNast"), FieldType::String, ADSTrybZaw,
                               QStringLiteral("TrybNastID"), QStringLiteral("Id"),
                               QStringLiteral("Tryb"));

    // Lp numbers the order's items by record position.
    ADSPozDZlec->addRecNoField(QStringLiteral("Lp"));
    // The items' lookups: VAT symbol by VATID, goods code and goods kind (RodzajID, as Specjalny)
    // by IDTowaru.
    ADSPozDZlec->addLookupField(QStringLiteral("SymbolVAT"), FieldType::String, ADSVat,
                                QStringLiteral("VATID"), QStringLiteral("IDVat"), QStringLiteral("Symbol"));
    ADSPozDZlec->addLookupField(QStringLiteral("KodTowaruL"), FieldType::String, ADSTowary,
                                QStringLiteral("IDTowaru"), QStringLiteral("IDTowaru"),
                                QStringLiteral("KodTowaru"));
    ADSPozDZlec->addLookupField(QStringLiteral("Specjalny"), FieldType::Integer, ADSTowary,
                                QStringLiteral("IDTowaru"), QStringLiteral("IDTowaru"),
                                QStringLiteral("RodzajID"));
    ADSCechyUrz->addRecNoField(QStringLiteral("Lp"));

    // Item values are calculated fields in currency type, filled at each calculation.
    for (const char* pole : {"OstCenaNetto", "Wartosc", "WartoscBrutto"})
        ADSPozDZlec->addCalculatedField(QString::fromLatin1(pole), FieldType::Currency);
    Dolacz(ADSPozDZlec->onCalcFields, [](DataSet& ds) {
        const double cena = Liczba(ds, QStringLiteral("CenaNetto"));
        const Currency ost(cena - cena * Liczba(ds, QStringLiteral("Upust")) / 100.0);
        // Each stage goes through Currency before the next uses it. CenaNetto 100, Upust 10, Ilosc
        // 3, VAT 23 give 90, 270 and 270 + 62.10 = 332.10.
        const Currency wartosc(ost.toDouble() * Liczba(ds, QStringLiteral("Ilosc")));
        const Currency brutto(wartosc.toDouble() +
                              wartosc.toDouble() * Liczba(ds, QStringLiteral("VAT")) / 100.0);
        ds.fieldByName(QStringLiteral("OstCenaNetto")).setAsCurrency(ost);
        ds.fieldByName(QStringLiteral("Wartosc")).setAsCurrency(wartosc);
        ds.fieldByName(QStringLiteral("WartoscBrutto")).setAsCurrency(brutto);
    });

    for (const char* pole : {"CenaBrutto", "Zysk"})
        ADSTowary->addCalculatedField(QString::fromLatin1(pole), FieldType::Currency);
    // Goods' gross price and margin, calculated at each recalculation.
    Dolacz(ADSTowary->onCalcFields, [this](DataSet& ds) {
        const double sprzedaz = Liczba(ds, QStringLiteral("CenaSprzedazy"));
        // The rate of the VAT chosen: a new or changed item has no joined percent yet.
        QVariant procent;
        const Field* vat = ds.findField(QStringLiteral("VatID"));
        // The percent is looked up in the open VAT list by VatID, so a new or changed VAT shows at
        // once; otherwise the row's joined Procent is used.
        if (vat && !vat->isNull() && ADSVat->active())
            procent = ADSVat->lookup(QStringLiteral("IDVat"), vat->rawValue(), QStringLiteral("Procent"));
        // The rate is rounded to a whole number: 23 gives a gross price of 123 on 100, and 8.4
        // counts as 8, giving 108.
        const double stawka = std::nearbyint(procent.isValid() && !procent.isNull()
                                                 ? procent.toDouble()
                                                 : Liczba(ds, QStringLiteral("Procent")));
        ds.fieldByName(QStringLiteral("CenaBrutto"))
            .setAsCurrency(Currency(sprzedaz * (100.0 + stawka) / 100.0));
        // Margin = selling price minus purchase price, each taken as Currency.
        ds.fieldByName(QStringLiteral("Zysk"))
            .setAsCurrency(Currency(sprzedaz) - Currency(Liczba(ds, QStringLiteral("CenaZakupu"))));
    });
}

// --- Shown texts ----------------------------------------------------------------------------

void TModul_bazy::UstawTekstyPol() {
    // Dates: nothing for no date, else the day alone. Time-of-day columns keep their text.
    for (db::TqvADODataSet* z :
         {ADSKasy, ADSKasyF, ADSKasyDZlec, ADSZlecKas, ADSUrzadzenia, ADSUrzadzDZlec}) {
        // After each open, every DateTime field shows its date alone. Fields with their own text
        // handler are skipped, so handlers TekstPola set at creation stay; so are time columns (a
        // name starting "Czas" or containing "Godz", in any case).
        Dolacz(z->afterOpen, [](DataSet& ds) {
            for (int i = 0; i < ds.fieldCount(); ++i) {
                Field& f = ds.field(i);
                if (f.dataType() != FieldType::DateTime || f.onGetText ||
                    f.fieldName().startsWith(QLatin1String("Czas"), Qt::CaseInsensitive) ||
                    f.fieldName().contains(QLatin1String("Godz"), Qt::CaseInsensitive))
                    continue;
                f.onGetText = [](Field& p, QString& t, bool wyswietlany) {
                    if (!wyswietlany) return;
                    // Anything db::JestData does not take as a date shows as empty text.
                    t = db::JestData(p.rawValue()) ? p.asDate().toString(db::FormatDatyWyswietlanej())
                                                   : QString();
                };
            }
        });
    }
    // The orders and the service book's list of them show their times of day as hh:mm.
    for (const char* czas : {"CzasRozpZlec", "CzasZakZlec"})
        ADSListaZlecen->onFieldCreated(QString::fromLatin1(czas), [](Field& f) {
            f.displayFormat = db::FormatCzasuWyswietlanego();
        });
    // The order form also shows its acceptance time in the same time format.
    for (const char* czas : {"CzasPrzZlec", "CzasRozpZlec", "CzasZakZlec"})
        ADSZlecKas->onFieldCreated(QString::fromLatin1(czas), [](Field& f) {
            f.displayFormat = db::FormatCzasuWyswietlanego();
        });
    ADSVat->onFieldCreated(QStringLiteral("Procent"),
                           [](Field& f) { f.displayFormat = QStringLiteral("0.00 %"); });
    for (db::TqvADODataSet* z : {ADSZlecKas, ADSListaZlecen})
        TekstPola(*z, QStringLiteral("nr"), [](Field& f) {
            // Order numbers show with their year: number 15 shows as "15/" followed by the Rok
            // column.
            return f.asString() + QLatin1Char('/') + Tekst(*f.dataSet(), QStringLiteral("Rok"));
        });
    // Only status 2 gets a text; any other status, such as an active register's 1, shows empty.
    auto kasaZlikwidowana = [](Field& f) {
        return f.asInteger() == 2 ? QStringLiteral("Kasa zlikwidowana") : QString();
    };
    TekstPola(*ADSZlecKas, QStringLiteral("kasy.status"), kasaZlikwidowana);
    TekstPola(*ADSKasyDZlec, QStringLiteral("Status"), kasaZlikwidowana);
    auto urzadzenieZlikwidowane = [](Field& f) {
        return f.asInteger() == 2 ? QStringLiteral("Urządzenie zlikiwdowane") : QString();
    };
    TekstPola(*ADSZlecKas, QStringLiteral("TUrzadzenia.Status"), urzadzenieZlikwidowane);
    TekstPola(*ADSUrzadzDZlec, QStringLiteral("Status"), urzadzenieZlikwidowane);
    for (const QString& pole :
         {QStringLiteral("WartoscZlecNetto"), QStringLiteral("WartoscZlecBrutto")})
        TekstPola(*ADSZlecKas, pole, [](Field& f) {
            // A conditional order shows "Gwarancja" in place of its net and gross values;
            // otherwise a null shows empty and a value uses the złoty format.
            if (f.dataSet()->fieldByName(QStringLiteral("Warunkowa")).asBoolean())
                return QStringLiteral("Gwarancja");
            return f.isNull() ? QString()
                              : db::FormatujLiczbe(f.asFloat(), QStringLiteral("#,##0.00 zł"));
        });
    // A technician without an ID card number shows "(brak uprawnień)".
    auto legitymacja = [](Field& f) {
        return f.asString().isEmpty() ? QStringLiteral("(brak uprawnień)") : f.asString();
    };
    TekstPola(*ADSHPrzegl, QStringLiteral("hpRprLegitymacja"), legitymacja);
    TekstPola(*ADSZlecKas, QStringLiteral("zlRprLegitymacja"), legitymacja);
    // Nonzero Typ shows "USŁUGA"; 0 or null shows nothing.
    TekstPola(*ADSTowary, QStringLiteral("Typ"), [](Field& f) {
        return !f.isNull() && f.asInteger() != 0 ? QStringLiteral("USŁUGA") : QString();
    });
    // Goods without a register kind show "Wszystkie kasy".
    TekstPola(*ADSTowary, QStringLiteral("RodzajKasy"), [](Field& f) {
        return f.asString().isEmpty() ? QStringLiteral("Wszystkie kasy") : f.asString();
    });
    // The keeper's displayed text is first name, a space and the stored value.
    TekstPola(*ADSUrzadzenia, QStringLiteral("Opiekun"), [](Field& f) {
        return Tekst(*f.dataSet(), QStringLiteral("Imie")) + QLatin1Char(' ') + f.asString();
    });
    TekstPola(*ADSIleKas1, QStringLiteral("PoliczSerwI"),
              [](Field& f) { return f.asString() + QStringLiteral(" kas ogólnie"); });
    TekstPola(*ADSIleKas2, QStringLiteral("PoliczSerwII"), [](Field& f) {
        return QStringLiteral("z tego ") + f.asString() + QStringLiteral(" kas aktywnych.");
    });
    // A line's null rate shows "Zw". Protocol rates differ: TekstStawki shows null as empty and -1
    // as "ZW".
    TekstPola(*ADSProtOdSzczeg, QStringLiteral("Stawka"), [](Field& f) {
        return f.isNull() ? QStringLiteral("Zw") : f.asString() + QStringLiteral(" %");
    });
    // Fourteen rate fields: StawPodA to StawPodG and StawPodA1 to StawPodG1.
    for (const QChar litera : QStringLiteral("ABCDEFG"))
        for (const QString& seria : {QString(), QStringLiteral("1")})
            TekstPola(*ADSProtOdczytu, QStringLiteral("StawPod") + litera + seria, TekstStawki);
}

// --- Read-out protocols ---------------------------------------------------------------------

void TModul_bazy::UstawRegulyProtokolow() {
    // The tax of a letter follows its sales and its rate.
    for (const QChar litera : QStringLiteral("ABCDEFG")) {
        // The two rate sets differ only by the suffix: none, or "1".
        for (const QString& seria : {QString(), QStringLiteral("1")}) {
            const QString sprzedaz = QStringLiteral("Sprz") + litera + seria;
            const QString stawka = QStringLiteral("StawPod") + litera + seria;
            const QString podatek = QStringLiteral("KwPodatku") + litera + seria;
            auto przelicz = [=](Field& f) {
                DataSet& ds = *f.dataSet();
                // Tax = rate × 0.01 × sales, and a negative result stores a default Currency
                // instead. Rate 23 on sales 200 gives 46; the ZW rate -1 would give -2, so it is
                // replaced.
                const double w = Liczba(ds, stawka) * 0.01 * Liczba(ds, sprzedaz);
                ds.fieldByName(podatek).setAsCurrency(w < 0 ? Currency() : Currency(w));
            };
            // Changing either the sales or the rate recalculates that letter's tax.
            for (const QString& pole : {sprzedaz, stawka})
                ADSProtOdczytu->onFieldCreated(pole,
                                               [przelicz](Field& f) { f.onChange = przelicz; });
        }
    }

    // Lines: at most nine, kept in letter order.
    const QString porzadek = QStringLiteral("newIDProtokolu, LiteraStawki");
    // The letter order is set again after opening, after each post and before each insert, so a
    // new or changed line settles into place.
    Dolacz(ADSProtOdSzczeg->afterOpen, [porzadek](DataSet& ds) { ds.setSort(porzadek); });
    Dolacz(ADSProtOdSzczeg->afterPost, [porzadek](DataSet& ds) { ds.setSort(porzadek); });
    Dolacz(ADSProtOdSzczeg->beforeInsert, [porzadek](DataSet& ds) {
        // The first line of a protocol needs the insert right; a tenth line is refused whatever
        // the rights.
        if (ds.isEmpty() && !PrawaUzytkownika.CanInsert) Przerwij();
        if (ds.recordCount() >= 9) Przerwij();
        ds.setSort(porzadek);
    });
    ADSProtOdSzczeg->onFieldCreated(QStringLiteral("LiteraStawki"), [](Field& f) {
        // A letter fills only an empty rate: A gives 22, B gives 7, C gives 0, and other letters
        // leave it null.
        f.onChange = [](Field& litera) {
            DataSet& ds = *litera.dataSet();
            Field& stawka = ds.fieldByName(QStringLiteral("Stawka"));
            if (!stawka.isNull()) return;
            const QString l = litera.asString();
            if (l == QLatin1String("A"))
                stawka.setAsInteger(22);
            else if (l == QLatin1String("B"))
                stawka.setAsInteger(7);
            else if (l == QLatin1String("C"))
                stawka.setAsInteger(0);
        };
    });
    ADSProtOdSzczeg->onFieldCreated(QStringLiteral("Sprzedaz"), [](Field& f) {
        // Wartosc is filled from sales only while it is null and a rate is set, so a typed value
        // is never overwritten: rate 22 on sales 500 gives 110.
        f.onChange = [](Field& sprzedaz) {
            DataSet& ds = *sprzedaz.dataSet();
            Field& wartosc = ds.fieldByName(QStringLiteral("Wartosc"));
            const Field& stawka = ds.fieldByName(QStringLiteral("Stawka"));
            if (!wartosc.isNull() || stawka.isNull()) return;
            wartosc.setAsCurrency(Currency(stawka.asFloat() * sprzedaz.asFloat() * 0.01));
        };
    });
}

// --- Inserting ------------------------------------------------------------------------------

void TModul_bazy::UstawRegulyWstawiania() {
    // Details of an order: nothing new without the right, unless the order has rows already.
    for (db::TqvADODataSet* z : {ADSLogZlKas, ADSCoDostarczono, ADSPozDZlec})
        Dolacz(z->beforeInsert, [](DataSet& ds) {
            // The order's first detail row needs the insert right; once the order has rows, adding
            // more is allowed.
            if (ds.isEmpty() && !PrawaUzytkownika.CanInsert) Przerwij();
            ds.setSort(QStringLiteral("newIDZlecenia"));
        });
    // A model or checklist item of a new kind: the kind is saved first.
    for (db::TqvADODataSet* z : {ADSModUrzR, ADSCechyUrz})
        Dolacz(z->beforeInsert, [this](DataSet& ds) {
            // Only a kind still in insert is posted; a kind in edit keeps its pending changes.
            if (ADSRodzUrzadz->state() == DataSetState::Insert) ADSRodzUrzadz->post();
            ds.setSort(QStringLiteral("RodzajID"));
        });
    Dolacz(ADSHPrzUrzadzen->beforeInsert, [this](DataSet& ds) {
        // Without BiezacaEdycja().zave set, nothing is posted or sorted here.
        if (!BiezacaEdycja().zave) return;
        if (ADSUrzadzenia->state() == DataSetState::Insert) ADSUrzadzenia->post();
        ds.setSort(QStringLiteral("UrzadzenieID"));
    });
    // A new row's key follows its siblings.
    const std::pair<db::TqvADODataSet*, const char*> porzadki[] = {
        {ADSMInstal, "ID"},          {ADSMInstUrz, "ID"},         {ADSMInstalF, "FirmaID"},
        {ADSTypKasy, "ProducentID"}, {ADSProdKon, "ProducentID"}, {ADSWymMod, "KasaID"},
        {ADSProtOdczytu, "KasaID"}};
    // Each list is sorted by its parent key before inserting.
    for (const auto& [z, pole] : porzadki)
        Dolacz(z->beforeInsert,
               [pole = QString::fromLatin1(pole)](DataSet& ds) { ds.setSort(pole); });
    // Contacts are listed by surname after each open.
    Dolacz(ADSProdKon->afterOpen, [](DataSet& ds) { ds.setSort(QStringLiteral("Nazwisko")); });
}

// --- Data sources that must not write ---------------------------------------------------------

// Controls about to write through these sources cancel an edit of the named dataset that may
// not be saved.
void TModul_bazy::UstawAnulowanieZrodel() {
    // Each source's updateData is handled in the module's context. When the dataset is in edit and
    // its condition holds, the edit is cancelled before the control writes; the work runs inside
    // Bezpiecznie.
    auto anuluj = [this](db::DataSource* zrodlo, DataSet* ds,
                         std::function<bool(DataSet&)> warunek) {
        connect(zrodlo, &db::DataSource::updateData, this, [ds, warunek] {
            Bezpiecznie([&] {
                if (ds->editing() && warunek(*ds)) ds->cancel();
            });
        });
    };
    // Condition shared by the taxpayer and place lists: the row is being inserted.
    auto wstawiany = [](DataSet& ds) { return ds.state() == DataSetState::Insert; };
    // The order's register, place and device controls cancel a register row that has no place key
    // or is new.
    for (db::DataSource* z : {DSKasyDZlec, DSMInstaDZlec, DSUrzadzDZlec})
        anuluj(z, ADSKasyDZlec, [](DataSet& ds) {
            return !MaKlucz(ds, QStringLiteral("MInstalacjiID")) ||
                   ds.state() == DataSetState::Insert;
        });
    // The order's firm cancels a row without an id, or one being inserted.
    anuluj(DSFirmZlKas, ADSFirmZlKas, [](DataSet& ds) {
        return !MaKlucz(ds, QStringLiteral("id")) || ds.state() == DataSetState::Insert;
    });
    // An order row without a number is cancelled.
    anuluj(DSZlecKasy, ADSZlecKas,
           [](DataSet& ds) { return ds.fieldByName(QStringLiteral("nr")).isNull(); });
    for (db::DataSource* z : {DSFirmy, DSFirmyUrz}) anuluj(z, ADSFirmy, wstawiany);
    for (db::DataSource* z : {DSMInstal, DSMInstUrz}) anuluj(z, ADSMInstal, wstawiany);
    // A new taxpayer is cancelled only while its code is empty.
    anuluj(DSFirmyALL, ADSFirmyAll, [](DataSet& ds) {
        return ds.state() == DataSetState::Insert &&
               ds.fieldByName(QStringLiteral("Kodfirmy")).asString().isEmpty();
    });
    // A new model is cancelled only while it has no kind.
    anuluj(DSModUrzR, ADSModUrzR, [](DataSet& ds) {
        return ds.state() == DataSetState::Insert &&
               ds.fieldByName(QStringLiteral("RodzajID")).isNull();
    });
}

}  // namespace rpr
