/*
 * The rules behind the service-order list and its dialog, working on the order dataset
 * (ADSZlecKas) and the connection ADOConReparant. They cover list statuses and row colours, status
 * changes, deletion, starting, creating or editing, confirming with a number and the warranty
 * flag, abandoning, and symptom texts. StatusyKas temporarily changes the register dataset's
 * Status and Status2 parameters and restores them in its destructor. RegulyZlecen keeps
 * numerTymczasowy_ between calls: NoweLubEdycja sets it, and Zatwierdz or Porzuc, which are
 * expected to follow, clear it.
 */
#include "orders/RegulyZlecen.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/TDMUtils.h"
#include "core/moduly/TModul_bazy.h"

namespace rpr {

using db::DataSet;

namespace {
// Builds QStrings from the UTF-8 literals of the Polish messages.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
const QColor kFioletowy(0x80, 0x00, 0x80);
const QColor kCzerwony(0xFF, 0x00, 0x00);
const QColor kSzaryTekst(0x65, 0x65, 0x65);
const QColor kSzareTlo(0xF2, 0xF2, 0xF2);
}  // namespace

// Time columns hold the clock time on a fixed day, so only the time part of `moment` survives, and
// two moments on different days with the same time give equal values.
QDateTime CzasDnia(const QDateTime& moment) {
    return QDateTime(QDate(1899, 12, 30), moment.time());
}

// Registers use 0 for open and 1 for finished; devices use 2 and 3. Both lists give registers {1,
// 0} and devices {2, 3}. Finished only gives {1, 1} or {3, 3}, the only case whose third value is
// false. Any other combination, including neither, falls through to the open status twice.
StatusyListy ParametryStatusow(bool kasy, bool niezakonczone, bool zakonczone) {
    const int otwarte = kasy ? 0 : 2;
    const int zakonczoneSt = otwarte + 1;
    if (niezakonczone && zakonczone) return {kasy ? 1 : 2, kasy ? 0 : 3, true};
    if (zakonczone) return {zakonczoneSt, zakonczoneSt, false};
    return {otwarte, otwarte, true};
}

// Age colours apply only when finished orders are not listed. Accepted 15 days before today gives
// red. Accepted exactly 14 days before gives purple, because the comparisons are strict. Accepted
// 7 days before keeps the default colour.
KoloryWiersza KolorZlecenia(int status, const QDate& przyjete, const QDate& dzis,
                            bool niezakonczone, bool zakonczone, bool zaznaczona) {
    KoloryWiersza k;
    if (!zakonczone && przyjete.isValid()) {
        if (przyjete < dzis.addDays(-14))
            k.tekst = kCzerwony;
        else if (przyjete < dzis.addDays(-7))
            k.tekst = kFioletowy;
    }
    k.wyroznienie = zaznaczona;
    // A finished order among the open ones is grey, also when selected.
    if (niezakonczone && zakonczone && (status == 1 || status == 3)) {
        k.tekst = kSzaryTekst;
        k.tlo = kSzareTlo;
        k.wyroznienie = false;
    }
    return k;
}

// A missing end date is invalid and gives false; an end on the acceptance moment itself is not
// counted as warranty.
bool Gwarancyjne(const QDateTime& koniecGwarancji, const QDateTime& przyjecie) {
    return koniecGwarancji.isValid() && koniecGwarancji > przyjecie;
}

// --- register dataset statuses

namespace {

// The statuses "Status = :Status OR Status = :Status2" selects with these values, in ascending
// order; nothing when a value is not a whole number.
std::optional<std::vector<int>> WybraneStatusy(const QVariant& a, const QVariant& b) {
    std::vector<int> w;
    for (const QVariant& v : {a, b}) {
        // A null or absent parameter is skipped, so a query with a single status still yields a
        // list.
        if (!v.isValid() || v.isNull()) continue;
        bool ok = false;
        const int s = v.toInt(&ok);
        if (!ok) return std::nullopt;
        w.push_back(s);
    }
    // Sorted and deduplicated, so {2, 1} and {1, 1, 2} compare equal and std::includes below gets
    // the sorted input it requires.
    std::sort(w.begin(), w.end());
    w.erase(std::unique(w.begin(), w.end()), w.end());
    return w;
}

// True when every status of b is in a; both lists come sorted from WybraneStatusy.
bool Zawiera(const std::vector<int>& a, const std::vector<int>& b) {
    return std::includes(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

// Takes the parameters at construction so the destructor can put them back.
StatusyKas::StatusyKas(DataSet& kasy)
    : kasy_(kasy),
      status_(kasy.parameter(QStringLiteral("Status"))),
      status2_(kasy.parameter(QStringLiteral("Status2"))) {}

// Selects statuses 1 and 2 through wybierz, so rows already read are kept where possible.
void StatusyKas::WszystkieKasy() {
    wybierz(1, 2);
}

// Does nothing when the dataset is already open; the controls are disabled only while it opens.
void StatusyKas::Otworz() {
    if (kasy_.active()) return;
    ControlsOff k(kasy_);
    kasy_.open();
}

// An open dataset answers from its rows; a closed one is asked through anyRow.
bool StatusyKas::JestKasa() const {
    return kasy_.active() ? !kasy_.isEmpty() : kasy_.anyRow();
}

// Clears any filter and restores the statuses taken at construction. Errors go to ObsluzWyjatek,
// so none leave the destructor.
StatusyKas::~StatusyKas() {
    try {
        ControlsOff k(kasy_);
        kasy_.setFilter(QString());
        kasy_.setFiltered(false);
        wybierz(status_, status2_);
    } catch (const std::exception& e) {
        ObsluzWyjatek(e);
    }
}

// The rows the statuses select are those of a requery; rows already read are not read again:
// the same statuses keep them, fewer statuses drop the others, more statuses (in a sorted list,
// whose order the rows' order does not decide) add only the rows of the missing ones.
void StatusyKas::wybierz(const QVariant& status, const QVariant& status2) {
    // The current statuses are read before setParameter overwrites them; the comparison below
    // depends on that order.
    const auto byly = WybraneStatusy(kasy_.parameter(QStringLiteral("Status")),
                                     kasy_.parameter(QStringLiteral("Status2")));
    const auto beda = WybraneStatusy(status, status2);
    kasy_.setParameter(QStringLiteral("Status"), status);
    kasy_.setParameter(QStringLiteral("Status2"), status2);
    // A closed dataset keeps only the new parameters, which take effect when it opens.
    if (!kasy_.active()) return;
    // The controls catch up once the rows are read.
    ControlsOff k(kasy_);
    // Unknown or empty selections cannot be compared, so everything is read again.
    if (!byly || !beda || beda->empty() || byly->empty()) {
        kasy_.requery();
    } else if (*byly == *beda) {
        kasy_.first();
    } else if (Zawiera(*byly, *beda)) {
        QVariantList zostaja;
        for (int s : *beda) zostaja << s;
        kasy_.keepRows(QStringLiteral("Status"), zostaja);
    } else if (Zawiera(*beda, *byly) && !kasy_.sort().trimmed().isEmpty()) {
        std::vector<int> brakujace;
        std::set_difference(beda->begin(), beda->end(), byly->begin(), byly->end(),
                            std::back_inserter(brakujace));
        kasy_.appendRows({{QStringLiteral("Status"), brakujace.front()},
                          {QStringLiteral("Status2"), brakujace.back()}});
    } else {
        kasy_.requery();
    }
}

// --- rules

RegulyZlecen::RegulyZlecen(TModul_bazy& modul, TDMUtils& numeracja, bool kasy)
    : m_(modul), nr_(numeracja), kasy_(kasy) {}

DataSet& RegulyZlecen::zlecenia() const {
    return *m_.ADSZlecKas;
}

QString RegulyZlecen::rodzajNumeru(bool kasy) const {
    return kasy ? kNrZleceniaKasy : kNrZleceniaUrzadzenia;
}

// An invalid moment clears the end date and time to 0.0. The change is posted, written at once and
// read back.
void RegulyZlecen::ZmienStatusZlecenia(int status, const QDateTime& moment) {
    DataSet& z = zlecenia();
    if (!z.editing()) z.edit();
    z.fieldByName(QStringLiteral("Status")).setAsInteger(status);
    if (moment.isValid()) {
        z.fieldByName(QStringLiteral("DatZakZlec"))
            .setAsDateTime(QDateTime(moment.date(), QTime(0, 0)));
        z.fieldByName(QStringLiteral("CzasZakZlec")).setAsDateTime(CzasDnia(moment));
    } else {
        z.fieldByName(QStringLiteral("DatZakZlec")).setValue(0.0);
        z.fieldByName(QStringLiteral("CzasZakZlec")).setValue(0.0);
    }
    z.post();
    z.updateBatch();
    z.requery();
}

// Refused while Specjalne still holds any flag. The number is read before the row is deleted. A
// failed write restores the row and rethrows, so the number is given back only after a successful
// write.
bool RegulyZlecen::UsunZlecenie(bool kasy) {
    DataSet& z = zlecenia();
    if (z.isEmpty()) return false;
    if (z.fieldByName(QStringLiteral("Specjalne")).asInteger() != 0) {
        KomunikatBledu(
            S("W pozycjach wyceny zleceń istnieją pozycje usług specjalnych!!! \r\nUsuń te "
              "pozycje i a będziesz mógł usunąć zlecenie!"),
            S("Błąd usuwania"));
        return false;
    }
    if (PytanieTakNie(
            S("Chcesz usunąć wybarane zlecenie!!!\r\nUsunięcie jest nieodwracalne!!!\r\nCzy "
              "na pewno chcesz to zrobić?"),
            S("Usuwanie zlecenia")) != mrYes)
        return false;
    Klepsydra k;
    const int numer = z.fieldByName(QStringLiteral("nr")).asInteger();
    z.deleteRecord();
    try {
        z.updateBatch();
    } catch (...) {
        z.cancelBatch();
        throw;
    }
    nr_.ZmniejszNr(rodzajNumeru(kasy), numer);
    return true;
}

// Asks only when a start date is already present. The change is posted to the cache but not
// written in a batch here.
bool RegulyZlecen::RozpocznijZlecenie() {
    DataSet& z = zlecenia();
    if (z.isEmpty()) return false;
    if (!z.fieldByName(QStringLiteral("DataRozpZlec")).asDateTime().isNull() &&
        PytanieTakNie(
            S("To zlecenie jest już rozpoczęte.\r\nMożna je jednak rozpocząć ponownie.\r\nCzy "
              "chcesz to zrobić?"),
            S("Rozpoczęcie")) != mrYes)
        return false;
    const QDateTime teraz = ui().now();
    if (!z.editing()) z.edit();
    z.fieldByName(QStringLiteral("DataRozpZlec"))
        .setAsDateTime(QDateTime(teraz.date(), QTime(0, 0)));
    z.fieldByName(QStringLiteral("CzasRozpZlec")).setAsDateTime(CzasDnia(teraz));
    z.post();
    return true;
}

// Fills the serviceman's card number for the register's producer, and his name. A query with no
// row leaves the fields empty. The row stays in edit and is not posted.
void RegulyZlecen::lfuLegitymacja() {
    DataSet& z = zlecenia();
    const int kasa = z.fieldByName(QStringLiteral("KasaID")).asInteger();
    const int serwisant = z.fieldByName(QStringLiteral("ReparantID")).asInteger();
    db::Connection& c = m_.ADOConReparant;
    const QVariant legitymacja = c.scalar(
        QStringLiteral("SELECT Legitymacje.NrLegitymacji FROM kasy LEFT JOIN Legitymacje ON "
                       "kasy.ProducentID = Legitymacje.IDProducenta WHERE Legitymacje.IDOsoby = :s "
                       "AND kasy.Id = :k"),
        {{QStringLiteral("s"), serwisant}, {QStringLiteral("k"), kasa}});
    const QVariant osoba = c.scalar(
        QStringLiteral("SELECT coalesce(Imie, '') || ' ' || coalesce(Nazwisko, '') FROM Reparanci "
                       "WHERE ID = :s"),
        {{QStringLiteral("s"), serwisant}});
    if (!z.editing()) z.edit();
    z.fieldByName(QStringLiteral("zlRprLegitymacja")).setAsString(legitymacja.toString());
    z.fieldByName(QStringLiteral("zlReparant")).setAsString(osoba.toString());
}

// Type 1 only puts the current order into edit. Every other type inserts a row with a number
// reserved by CzytajNr, today's date, time and year, and the open status (0 for registers, 2 for
// devices). Type 2 also marks the order started. The row is posted, then edited again for the
// dialog.
void RegulyZlecen::NoweLubEdycja(int cmdType) {
    DataSet& z = zlecenia();
    numerTymczasowy_ = 0;
    if (cmdType != 1) {
        const QDateTime teraz = ui().now();
        const QDateTime dzis(teraz.date(), QTime(0, 0));
        numerTymczasowy_ = nr_.CzytajNr(rodzajNumeru(kasy_));
        z.insert();
        z.fieldByName(QStringLiteral("DataPrzZlec")).setAsDateTime(dzis);
        z.fieldByName(QStringLiteral("CzasPrzZlec")).setAsDateTime(CzasDnia(teraz));
        z.fieldByName(QStringLiteral("Rok")).setAsInteger(teraz.date().year());
        z.fieldByName(QStringLiteral("nr")).setAsInteger(numerTymczasowy_);
        z.fieldByName(QStringLiteral("Status")).setAsInteger(kasy_ ? 0 : 2);
        if (cmdType == 2) {
            z.fieldByName(QStringLiteral("DataRozpZlec")).setAsDateTime(dzis);
            z.fieldByName(QStringLiteral("CzasRozpZlec")).setAsDateTime(CzasDnia(teraz));
        }
        if (kasy_) KopiujDaneKasy();
        z.post();
    }
    z.edit();
}

void RegulyZlecen::KopiujDaneKasy() {
    DataSet& z = zlecenia();
    const struct {
        const char* zKasy;
        const char* doZlecenia;
    } kolumny[] = {{"NrUnikatowy", "zlNrUnikatowy"},
                   {"NrSeryjny", "zlNrSeryjny"},
                   {"NrEwidencyjny", "zlNrEwidencyjny"},
                   {"DataSprzedazy", "zlDtSprzedazy"},
                   {"DataFiskalizacji", "zlDtFiskalizacji"}};
    // One read of the register's row for all the columns.
    QStringList nazwy;
    for (const auto& k : kolumny) nazwy << QString::fromLatin1(k.zKasy);
    const QVariant kasa = z.fieldByName(QStringLiteral("KasaID")).rawValue();
    std::vector<std::vector<QVariant>> wiersz;
    // Without a register the result stays empty, and every copied field is set to null.
    if (!kasa.isNull() && kasa.isValid())
        wiersz = m_.ADOConReparant.rows(
            QStringLiteral("SELECT %1 FROM kasy WHERE Id = :k").arg(nazwy.join(QStringLiteral(", "))),
            {{QStringLiteral("k"), kasa}});
    // Index i matches the SELECT's column order, which follows kolumny.
    for (int i = 0; i < nazwy.size(); ++i)
        z.fieldByName(QString::fromLatin1(kolumny[i].doZlecenia))
            .setValue(wiersz.empty() ? QVariant() : wiersz.front()[i]);
}

// Reads one column of the order's register, or null when the order has none. The column name is
// placed into the statement text, not bound as a parameter.
QVariant RegulyZlecen::ZKasy(const QString& kolumna) const {
    const QVariant kasa = zlecenia().fieldByName(QStringLiteral("KasaID")).rawValue();
    if (kasa.isNull() || !kasa.isValid()) return {};
    return m_.ADOConReparant.scalar(QStringLiteral("SELECT %1 FROM kasy WHERE Id = :k").arg(kolumna),
                                    {{QStringLiteral("k"), kasa}});
}

// False whenever the device, the taxpayer or the device's firm is null or 0; true only when the
// device's firm is set and differs from the taxpayer.
bool UrzadzenieInnejFirmy(db::Connection& c, const QVariant& urzadzenie, const QVariant& podatnik) {
    if (urzadzenie.isNull() || urzadzenie.toInt() == 0 || podatnik.isNull() || podatnik.toInt() == 0)
        return false;
    const QVariant firma = c.scalar(QStringLiteral("SELECT FirmaID FROM TUrzadzenia WHERE ID = :id"),
                                    {{QStringLiteral("id"), urzadzenie}});
    return !firma.isNull() && firma.toInt() != 0 && firma.toInt() != podatnik.toInt();
}

bool RegulyZlecen::Zatwierdz() {
    DataSet& z = zlecenia();
    if (!kasy_ && UrzadzenieInnejFirmy(m_.ADOConReparant, z.fieldByName(QStringLiteral("KasaID")).value(),
                                       z.fieldByName(QStringLiteral("PodatnikID")).value())) {
        KomunikatBledu(S("Wybrane urządzenie należy do innej firmy niż firma zlecenia."), S("Błąd"));
        return false;
    }
    DataSet* dostarczone = m_.ADSCoDostarczono;
    // Taken before any edit, so a newly inserted order is still recognised after the retries
    // below.
    const bool nowe = z.updateStatus() == db::UpdateStatus::Inserted;
    // Editing and posting the order would re-read the delivered items and drop their pending
    // changes; detached meanwhile. The order is written first, so a failed write leaves both
    // caches as typed.
    db::DataSource* master = dostarczone ? dostarczone->masterSource() : nullptr;
    // The destructor reattaches the delivered items on every return path, including exceptions.
    struct Odlaczone {
        DataSet* d;
        db::DataSource* m;
        ~Odlaczone() {
            if (d) d->setMasterSource(m);
        }
    } odlaczone{master ? dostarczone : nullptr, master};
    if (master) dostarczone->setMasterSource(nullptr);
    int numer = 0;
    if (nowe) {
        // ZapiszNr returns 0 on failure; the user may retry, and refusing ends the confirm before
        // anything is written.
        for (;;) {
            numer = nr_.ZapiszNr(rodzajNumeru(kasy_));
            if (numer != 0) break;
            if (PytanieTakNieAnuluj(
                    S("Wystąpił błąd przy nadawaniu numeru zlecenia!\r\n\r\nMożliwe, że nastąpił "
                      "konflikt "
                      "jednoczesnego zapisu w sieci.\r\n\r\nCzy chcesz ponowić próbę zapisu?"),
                    S("Błąd nadania numeru")) != mrYes) {
                KomunikatBledu(S("Błąd"), S("Błąd"));
                return false;
            }
        }
        if (!z.editing()) z.edit();
        z.fieldByName(QStringLiteral("nr")).setAsInteger(numer);
    }
    db::Connection& c = m_.ADOConReparant;
    // The warranty look-up and the writes wait for another workstation's lock alike: while it
    // holds the database the user may try again; giving up keeps the order as typed and gives
    // the number back.
    for (;;) {
        try {
            if (!z.editing()) z.edit();
            const int kasa = z.fieldByName(QStringLiteral("KasaID")).asInteger();
            QDateTime koniec;
            if (kasa != 0) {
                const QVariant v = c.scalar(
                    kasy_ ? QStringLiteral("SELECT DataKoncaGw FROM kasy WHERE Id = :k")
                          : QStringLiteral("SELECT DataKoncaGwarancji FROM TUrzadzenia WHERE ID = :k"),
                    {{QStringLiteral("k"), kasa}});
                // A serial value of 0 counts as no warranty end.
                if (!v.isNull() && v.isValid() && v.toDouble() != 0) koniec = db::ZSerialu(v.toDouble());
            }
            z.fieldByName(QStringLiteral("Gwarancyjne"))
                .setAsBoolean(
                    Gwarancyjne(koniec, z.fieldByName(QStringLiteral("DataPrzZlec")).asDateTime()));
            // Pending edits of the delivered items are posted before the transaction, so that
            // their batch write includes them.
            if (dostarczone && dostarczone->active() && dostarczone->editing()) dostarczone->post();
            // The order and the delivered items are written in one transaction, so either both are
            // stored or neither is.
            c.beginTrans();
            z.post();
            z.updateBatch();
            if (dostarczone && dostarczone->active()) dostarczone->updateBatch();
            c.commitTrans();
            break;
        } catch (const std::exception&) {
            const std::exception_ptr blad = std::current_exception();
            if (c.inTransaction()) c.rollbackTrans();
            // Still detached: the dialog goes on editing the order as typed.
            if (!z.editing()) z.edit();
            // PonowicZapis decides from the error whether to offer another attempt.
            if (PonowicZapis(blad)) continue;
            // On giving up, a number assigned above is returned to the sequence.
            if (nowe) nr_.ZmniejszNr(rodzajNumeru(kasy_), numer);
            return false;
        }
    }
    // The number is now final, so the temporary one is forgotten.
    numerTymczasowy_ = 0;
    return true;
}

// Discards the delivered items' batch, the order's edit and its cached changes. The temporary
// number is cleared without calling ZmniejszNr.
void RegulyZlecen::Porzuc() {
    DataSet* dostarczone = m_.ADSCoDostarczono;
    if (dostarczone && dostarczone->active()) dostarczone->cancelBatch();
    DataSet& z = zlecenia();
    if (z.editing()) z.cancel();
    z.cancelBatch();
    numerTymczasowy_ = 0;
}

// A name already in Objawy, matched exactly, is refused with a message. The symptom list is read
// again in either case, and the result tells whether a row was added.
bool RegulyZlecen::DodajObjaw(const QString& tekst) {
    db::Connection& c = m_.ADOConReparant;
    const bool jest = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Objawy WHERE Nazwa = :n"),
                               {{QStringLiteral("n"), tekst}})
                          .toInt() != 0;
    if (jest) {
        KomunikatBledu(S("Taki tekst objawów jest już wpisany na listę!"), S("Powtórzenie"));
    } else {
        c.execute(QStringLiteral("INSERT INTO Objawy (Nazwa) VALUES (:n)"),
                  db::Params{{QStringLiteral("n"), tekst}});
        Informacja(S("Tekst dodano!"), S("Objawy"));
    }
    DataSet* objawy = m_.ADSObjawy;
    if (objawy && objawy->active()) objawy->requery();
    return !jest;
}

// Sets the chosen symptom as the order's description and leaves the row in edit without posting
// it.
void RegulyZlecen::WybierzObjaw(const QString& nazwa) {
    DataSet& z = zlecenia();
    if (!z.editing()) z.edit();
    z.fieldByName(QStringLiteral("Opis")).setAsString(nazwa);
}

}  // namespace rpr
