/*
 * Gathers the editing rules for cash registers and their records: warranty and inspection dates,
 * unique-number checks, report-memory fill estimates, installation and fiscalisation data, module
 * replacement, read-out protocols with their tax sums, liquidation and inspections. Most functions
 * take a db::DataSet, put it into edit through doEdycji when they write, and read fields by name.
 * Some add a prefix, so one rule serves several differently named views of a register. Writes that
 * touch several tables run in a db::Transakcja on PolaczenieGlowne, whose commit is the last step,
 * so an exception before it skips the commit. Several functions ask the user through
 * ui().messageBox and act on the answer.
 */
#include "core/moduly/RegulyKasy.h"

#include <cmath>

#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/Command.h"
#include "core/db/DataSource.h"
#include "core/db/DzienSerial.h"
#include "core/db/FormatyWyswietlania.h"
#include "core/moduly/TdmKasaData.h"

namespace rpr {

namespace {
// Joins the prefix and the name: prefix "k" with "NrSeryjny" gives kNrSeryjny, and an empty prefix
// uses the bare name.
db::Field& pole(db::DataSet& ds, const QString& prefiks, const char* nazwa) {
    return ds.fieldByName(prefiks + QString::fromLatin1(nazwa));
}
// Calls edit only when the set is not already editing, so a row being edited is not restarted.
void doEdycji(db::DataSet& ds) {
    if (!ds.editing()) ds.edit();
}
}  // namespace

// The warranty ends twelve months after the sale, using month arithmetic (unit "m").
double KoniecGwarancji(double dataSprzedazy) {
    return db::DodajDoDaty(QStringLiteral("m"), 12, dataSprzedazy);
}

// Fills the warranty end only when a sale date exists and no end is stored yet (0 counts as
// empty), so a typed end is never overwritten. Edit is entered only when a value will actually be
// written.
void UzupelnijGwarancje(db::DataSet& kasa, const QString& prefiks) {
    const double sprzedaz = pole(kasa, prefiks, "DataSprzedazy").asFloat();
    db::Field& koniec = pole(kasa, prefiks, "DataKoncaGw");
    if (sprzedaz == 0 || koniec.asFloat() != 0) return;
    doEdycji(kasa);
    koniec.setAsFloat(KoniecGwarancji(sprzedaz));
}

// Reports only the first gap, in a fixed order: model ID 0, then a blank unique number, then a
// blank serial number. Whitespace-only text counts as blank.
BrakDanychKasy BrakujaceDaneKasy(db::DataSet& kasa, const QString& prefiks) {
    if (pole(kasa, prefiks, "RodzajKasyID").asLargeInt() == 0) return BrakDanychKasy::Model;
    if (pole(kasa, prefiks, "NrUnikatowy").asString().trimmed().isEmpty())
        return BrakDanychKasy::NrUnikatowy;
    if (pole(kasa, prefiks, "NrSeryjny").asString().trimmed().isEmpty())
        return BrakDanychKasy::NrSeryjny;
    return BrakDanychKasy::Nic;
}

// Nic gives an empty text.
QString KomunikatBrakuKasy(BrakDanychKasy brak) {
    switch (brak) {
        case BrakDanychKasy::Model: return QStringLiteral("Brak modelu kasy");
        case BrakDanychKasy::NrUnikatowy: return QStringLiteral("Brak numeru unikatowego");
        case BrakDanychKasy::NrSeryjny: return QStringLiteral("Brak numeru seryjnego");
        case BrakDanychKasy::Nic: break;
    }
    return {};
}

// Proposes the model's Prefix from kasy_typ only while the unique number is still empty and a
// model is chosen. Otherwise it returns empty, so a typed number is left alone.
QString PrefiksDlaNrUnikatowego(const QString& nrUnikatowy, qint64 modelId) {
    if (!nrUnikatowy.isEmpty() || modelId == 0) return {};
    return PobierzWartosc(QStringLiteral("Prefix"), QStringLiteral("kasy_typ"), QStringLiteral("ID"),
                          modelId);
}

// Compares trimmed values. A blank number, or one equal to the remembered number, is never
// reported as taken, so saving a register again does not clash with its own number.
bool NrUnikatowyZajety(const QString& nr, const QString& zapamietany) {
    const QString n = nr.trimmed();
    if (n.isEmpty() || n == zapamietany.trimmed()) return false;
    return CzyIstniejeTekst(QStringLiteral("k_Kasy"), QStringLiteral("kNrUnikatowy"), n);
}

// Reads the model's report capacity and the installation place's working days per week, then
// passes them to SzacujDlaKasy with the row's counts and dates. All five results are written back
// into the row, which is left in edit.
void SzacujZapelnienieWiersza(db::DataSet& k, const QString& prefiks) {
    doEdycji(k);
    auto p = [&](const char* n) -> db::Field& { return pole(k, prefiks, n); };
    ZapelnienieKasy we;
    we.pojemnosc = PobierzLiczbeFD(QStringLiteral("mk_ModeleKas"),
                                   QStringLiteral("mkIloscRaportow"), QStringLiteral("ID = :ID"),
                                   {{QStringLiteral("ID"), p("RodzajKasyID").asLargeInt()}});
    we.dniWTygodniu = PobierzLiczbeFD(
        QStringLiteral("mi_MInstal"), QStringLiteral("miDniWTygodniu"), QStringLiteral("ID = :ID"),
        {{QStringLiteral("ID"), p("MInstalacjiID").asLargeInt()}});
    we.iloscRap = p("IloscRap").asInteger();
    we.naDobe = p("IloscRapNaDobe").asInteger();
    we.fiskalizacja = p("DataFiskalizacji").asFloat();
    we.dataWpisu = p("DataWpisuIlosciRap").asFloat();
    const ZapisZapelnienia w = SzacujDlaKasy(we);
    p("IloscRap").setAsInteger(w.iloscRap);
    p("IloscRapNaDobe").setAsInteger(w.naDobe);
    p("DataWpisuIlosciRap").setAsFloat(w.dataWpisu);
    p("PozostIloscRap").setAsInteger(w.pozostalo);
    p("DataWyliczRap").setAsFloat(w.dataWylicz);
}

// These field names take no prefix. The row is left in edit for the caller to post or cancel.
void CzyscInstalacjeRekordu(db::DataSet& kasy) {
    doEdycji(kasy);
    for (const char* n : {"tKasyDataInstal", "tKasyGodzInstal", "tKasyStanLicznInst",
                          "kSposobUzytkowania", "kPotwCalosciPlomb", "kWlascicielKasy",
                          "IReparantID", "DataFiskalizacji"})
        kasy.fieldByName(QString::fromLatin1(n)).clear();
}

// Copies the register's last and next inspection dates, notice mode and interval onto its newest
// HistPrzegladow row. When NajnowszyPrzeglad gives 0, nothing is written and the result is false.
bool PrzepiszNajnowszyPrzeglad(qint64 kasaId, db::DataSet& kasy, const QString& prefiks) {
    const qint64 najnowszy = NajnowszyPrzeglad(kasaId);
    if (najnowszy == 0) return false;
    auto v = [&](const char* n) { return pole(kasy, prefiks, n).value(); };
    PolaczenieGlowne().execute(
        QStringLiteral("UPDATE HistPrzegladow SET DataWykonania = :DataWykonania, "
                       "DataNastepnego = :DataNastepnego, TrybWykonaniaID = :TrybWykonaniaID, "
                       "NaIleMiesiecy = :NaIleMiesiecy "
                       "WHERE KasaID = :KasaID AND IDHistPrzegladow = :MaxID"),
        {{QStringLiteral("DataWykonania"), v("DataOstPrzegladu")},
         {QStringLiteral("DataNastepnego"), v("DataNastPrzegladu")},
         {QStringLiteral("TrybWykonaniaID"), v("TrybZawiadOPrzID")},
         {QStringLiteral("NaIleMiesiecy"), v("CoIlePrzeglad")},
         {QStringLiteral("KasaID"), kasaId},
         {QStringLiteral("MaxID"), najnowszy}});
    return true;
}

// Saves the register after an edit. For each number (serial and unique) whose old value was not
// empty and has changed, it asks whether to carry the new value into the historical tables. Every
// question is asked before the transaction opens.
void ZapiszKaseZHistoria(TdmKasaData& kd, db::DataSet& kasy, const QString& staryNrSeryjny,
                         const QString& staryNrUnikatowy) {
    // One number: its field, its value before the edit, the question, and every table/column pair
    // that stores it historically.
    struct Przeniesienie {
        const char* pole;
        // Refers to the caller's argument, so a Przeniesienie is valid only during this call.
        const QString& stary;
        const char* pytanie;
        std::initializer_list<std::pair<const char*, const char*>> kolumny;
    };
    // The unique number is updated twice in WymModulow, once as the module's old number and once
    // as its new one.
    const Przeniesienie numery[] = {
        {"NrSeryjny", staryNrSeryjny,
         "Zmienił się nr seryjny kasy.\r\nCzy zaktualizować go również w danych historycznych?",
         {{"HistPrzegladow", "hpNrSeryjny"}, {"zlec_kasy", "zlNrSeryjny"},
          {"hin_HistInst", "hinNrSeryjny"}}},
        {"NrUnikatowy", staryNrUnikatowy,
         "Zmienił się nr unikatowy kasy.\r\nCzy zaktualizować go również w danych historycznych?",
         {{"HistPrzegladow", "hpNrUnikatowy"}, {"zlec_kasy", "zlNrUnikatowy"},
          {"hin_HistInst", "hinNrUnikatowy"}, {"WymModulow", "StaryNrUn"},
          {"WymModulow", "NowyNrUn"}}},
    };
    struct Zmiana {
        const Przeniesienie* p;
        QString nowy;
    };
    std::vector<Zmiana> zmiany;
    // Only an edit is checked. In insert or browse no question is asked and zmiany stays empty.
    if (kasy.state() == db::DataSetState::Edit)
        for (const Przeniesienie& p : numery) {
            const QString nowy = kasy.fieldByName(QString::fromLatin1(p.pole)).asString();
            // An empty old value leaves nothing to replace in history, and an unchanged value
            // needs no update.
            if (p.stary.isEmpty() || nowy == p.stary) continue;
            if (ui().messageBox(QString::fromUtf8(p.pytanie), QStringLiteral("Pytanie"),
                                mb::YesNo | mb::IconQuestion) == mrYes)
                zmiany.push_back({&p, nowy});
        }
    const qint64 kasaId = kasy.fieldByName(QStringLiteral("Id")).asLargeInt();
    db::Transakcja t(PolaczenieGlowne());
    // The history updates run first and the register post second, inside the same transaction t.
    for (const Zmiana& z : zmiany)
        for (const auto& [tabela, kolumna] : z.p->kolumny)
            kd.fuUpdDaneHist(QString::fromLatin1(tabela), QString::fromLatin1(kolumna), z.nowy,
                             z.p->stary, kasaId);
    if (kasy.editing()) kasy.post();
    const qint64 id = kasy.fieldByName(QStringLiteral("Id")).asLargeInt();
    try {
        // A second Transakcja is opened inside t around the inspection rewrite. Its exception is
        // caught, so t still commits the register and its history.
        db::Transakcja punkt(PolaczenieGlowne());
        // An empty prefix means the fields of kasy are read by their bare names.
        PrzepiszNajnowszyPrzeglad(id, kasy, QString());
        punkt.commit();
    } catch (const std::exception&) {
        // The rewrite's own failure leaves the register saved.
    }
    t.commit();
}

// Takes the taxpayer's representative when the shown one is empty or came from a taxpayer, and
// keeps one typed by hand. An empty taxpayer text changes nothing. For example, {"", false} with
// "X" gives {"X", true}, while {"Y", false} stays.
Przedstawiciel PrzedstawicielPoPokazaniu(const Przedstawiciel& obecny, const QString& podatnika) {
    if (podatnika.isEmpty()) return obecny;
    if (obecny.tekst.isEmpty() || obecny.zPodatnika) return {podatnika, true};
    return obecny;
}

// ID 0 returns empty without a query.
QString PrzedstawicielPodatnika(qint64 podatnikId) {
    if (podatnikId == 0) return {};
    return PobierzWartosc(QStringLiteral("fWlasciciel"), QStringLiteral("f_Firmy"),
                          QStringLiteral("ID"), podatnikId);
}

// Writes the text as the taxpayer's fWlasciciel through a one-off command on the main connection.
void UstawPrzedstawicielaPodatnika(qint64 podatnikId, const QString& tekst) {
    db::Command fcmdAktWlasciciela;
    fcmdAktWlasciciela.setConnection(&PolaczenieGlowne());
    fcmdAktWlasciciela.setCommandText(
        QStringLiteral("UPDATE f_Firmy SET fWlasciciel=:fWlasciciel WHERE ID = :ID"));
    fcmdAktWlasciciela.setParameter(QStringLiteral("fWlasciciel"), tekst);
    fcmdAktWlasciciela.setParameter(QStringLiteral("ID"), podatnikId);
    fcmdAktWlasciciela.execute();
}

// Adds the interval, rounded to whole months by nearbyint, to the last inspection date, and no
// last date gives 0. Under the default rounding mode, 12.5 rounds to even and adds 12 months.
double WyliczonyNastepnyPrzeglad(double ostatni, double okres) {
    if (ostatni <= 0) return 0;
    return db::DodajDoDaty(QStringLiteral("m"), std::nearbyint(okres), ostatni);
}

// Decides the next inspection date after the last date or the interval changed. No computable date
// keeps the stored one, and a stored value below 100 takes the computed one without asking. An
// equal stored date stays; any other stored date is replaced only if the user answers yes.
double NastepnyPrzegladPoZmianie(double ostatni, double okres, double zapisany) {
    const double wyliczony = WyliczonyNastepnyPrzeglad(ostatni, okres);
    if (wyliczony == 0) return zapisany;
    if (zapisany < 100) return wyliczony;
    if (zapisany == wyliczony) return zapisany;
    return ui().messageBox(QStringLiteral("Data nastastępnego przeglądu nie wynika z daty "
                                          "poprzedniego!\r\nPrzeliczyć?"),
                           QStringLiteral("Pytanie"), mb::YesNo | mb::IconQuestion) == mrYes
               ? wyliczony
               : zapisany;
}

// The number shown when the page opens becomes the accepted one, and the page may be left.
void NrUnikatowyKreatora::pokazano(const QString& nr) {
    sTymczNrUnikat_ = nr;
    bCanExit_ = true;
}

// Returns true when the page must be held: a non-blank number that differs from the accepted one
// and already exists in k_Kasy. Otherwise the number becomes the accepted one.
bool NrUnikatowyKreatora::opuszczono(const QString& nr) {
    if (nr == sTymczNrUnikat_) {  // back to the accepted number: the page may be left again
        bCanExit_ = true;
        return false;
    }
    if (!nr.trimmed().isEmpty() &&
        CzyIstniejeTekst(QStringLiteral("k_Kasy"), QStringLiteral("kNrUnikatowy"), nr.trimmed())) {
        bCanExit_ = false;
        return true;
    }
    sTymczNrUnikat_ = nr;
    bCanExit_ = true;
    return false;
}

// Posts only a register still in insert and returns its Id. Any other state returns 0 without
// posting.
qint64 ZapiszNowaKase(TdmKasaData& kd) {
    db::DataSet& k = *kd.fqKasy;
    if (k.state() != db::DataSetState::Insert) return 0;
    k.post();
    return k.fieldByName(QStringLiteral("Id")).asLargeInt();
}

// Sets the fiscalisation date to the installation date, copying a null date as null.
void KopiujDateInstalacji(db::DataSet& fqKasy) {
    doEdycji(fqKasy);
    fqKasy.fieldByName(QStringLiteral("kDataFiskalizacji"))
        .setValue(fqKasy.fieldByName(QStringLiteral("kDataInstal")).value());
}


// Copies the wizard's installation fields (the k names) into the register row. The meter reading
// is truncated toward zero, so 1234.9 becomes 1234, and a null reading clears the target rather
// than writing 0.
void PrzepiszInstalacjeDoKasy(db::DataSet& fqKasy, db::DataSet& kasy) {
    doEdycji(kasy);
    auto z = [&](const char* n) -> db::Field& { return fqKasy.fieldByName(QString::fromLatin1(n)); };
    auto d = [&](const char* n) -> db::Field& { return kasy.fieldByName(QString::fromLatin1(n)); };
    d("tKasyDataInstal").setValue(z("kDataInstal").rawValue());
    d("tKasyGodzInstal").setValue(z("kGodzInstal").rawValue());
    if (z("kStanLicznInst").isNull())
        d("tKasyStanLicznInst").clear();
    else
        d("tKasyStanLicznInst").setAsFloat(std::trunc(z("kStanLicznInst").asFloat()));
    d("kPotwCalosciPlomb").setValue(z("kPotwCalosciPlomb").rawValue());
    d("kWlascicielKasy").setValue(z("kWlascicielKasy").rawValue());
    d("IReparantID").setValue(z("kIReparantID").rawValue());
    d("DataFiskalizacji").setValue(z("kDataFiskalizacji").rawValue());
}

// Joins the first name and surname with a space, reading each null as empty. ID 0 gives empty
// without a query.
QString NazwaReparanta(qint64 reparantId) {
    if (reparantId == 0) return {};
    return WynikZapytania(QStringLiteral("SELECT coalesce(Imie, '') || ' ' || coalesce(Nazwisko, '') "
                                         "AS sWynik FROM Reparanci WHERE ID = :ID"),
                          {{QStringLiteral("ID"), reparantId}});
}

// The Id is read before the post, and the version raise and the post commit together.
void ZapiszNowaInstalacje(TdmKasaData& kd, db::DataSet& kasy) {
    const qint64 id = kasy.fieldByName(QStringLiteral("Id")).asLargeInt();
    db::Transakcja t(PolaczenieGlowne());
    kd.fuPodniesWersjeKasy(id);
    if (kasy.editing()) kasy.post();
    t.commit();
}

// Sets the fiscalisation date and, on request, the last inspection date. With
// zainicjujZapelnienie, the report count restarts at 0 on that date; the remaining count and the
// full date come from SzacujZapelnienie with the model's capacity and weekly days. The row is left
// in edit.
void UstawFiskalizacje(db::DataSet& kasy, const Fiskalizacja& f) {
    doEdycji(kasy);
    auto p = [&](const char* n) -> db::Field& { return kasy.fieldByName(QString::fromLatin1(n)); };
    p("DataFiskalizacji").setAsFloat(f.data);
    if (f.aktualizujPrzeglad) p("DataOstPrzegladu").setAsFloat(f.data);
    if (!f.zainicjujZapelnienie) return;
    const int pojemnosc = PobierzLiczbeFD(QStringLiteral("mk_ModeleKas"),
                                          QStringLiteral("mkIloscRaportow"),
                                          QStringLiteral("ID = :ID"),
                                          {{QStringLiteral("ID"), p("RodzajKasyID").asLargeInt()}});
    const int dni = PobierzLiczbeFD(QStringLiteral("mi_MInstal"), QStringLiteral("miDniWTygodniu"),
                                    QStringLiteral("ID = :ID"),
                                    {{QStringLiteral("ID"), p("MInstalacjiID").asLargeInt()}});
    const Zapelnienie z =
        SzacujZapelnienie(pojemnosc, 0, p("IloscRapNaDobe").asInteger(), dni, f.data);
    p("IloscRap").setAsInteger(0);
    p("DataWpisuIlosciRap").setAsFloat(f.data);
    p("PozostIloscRap").setAsInteger(z.pozostalo);
    p("DataWyliczRap").setAsFloat(z.data);
}

namespace {
// Returns at once when kasy already sits on the register. Otherwise any edit of the current row is
// cancelled before locate moves away, and the result tells whether the register was found.
bool naKasie(db::DataSet& kasy, qint64 kasaId) {
    if (!kasy.active()) kasy.open();
    if (kasy.fieldByName(QStringLiteral("Id")).asLargeInt() == kasaId) return true;
    if (kasy.editing()) kasy.cancel();
    return kasy.locate(QStringLiteral("Id"), kasaId);
}
}  // namespace

// When the register is not found, it returns false and writes nothing.
bool Fiskalizuj(db::DataSet& kasy, qint64 kasaId, const Fiskalizacja& f) {
    if (!naKasie(kasy, kasaId)) return false;
    UstawFiskalizacje(kasy, f);
    kasy.post();
    return true;
}


// NowyNrUn is read before the replacement is posted. The replacement post, the fiscalisation and
// the new unique number on the register are committed together.
void ZapiszWymianeModulu(db::DataSet& wymiana, db::DataSet& kasy, const Fiskalizacja& f) {
    const QString nowy = wymiana.fieldByName(QStringLiteral("NowyNrUn")).asString();
    db::Transakcja t(PolaczenieGlowne());
    if (wymiana.editing()) wymiana.post();
    UstawFiskalizacje(kasy, f);
    kasy.fieldByName(QStringLiteral("NrUnikatowy")).setAsString(nowy);
    kasy.post();
    t.commit();
}

// Returns whether the replacement goes to the service book. When it does and the note is empty, a
// default note is written with the new unique number and the fiscalisation date in display format;
// a typed note is kept.
bool ProponujNoteWymiany(db::DataSet& wymiana) {
    const bool doKsiazki = wymiana.fieldByName(QStringLiteral("tWymModuluDoKS")).asBoolean();
    db::Field& nota = wymiana.fieldByName(QStringLiteral("tWymModuluNotaKS"));
    if (!doKsiazki || !nota.asString().isEmpty()) return doKsiazki;
    if (!wymiana.editing()) wymiana.edit();
    nota.setAsString(QStringLiteral("Wymiana pamięci fiskalnej kasy. Nowy nr unikatowy ") +
                     wymiana.fieldByName(QStringLiteral("NowyNrUn")).asString() +
                     QStringLiteral(". Data ufiskalnienia: ") +
                     wymiana.fieldByName(QStringLiteral("DataFiskalizacji"))
                         .asDate()
                         .toString(db::FormatDatyWyswietlanej()) +
                     QLatin1Char('.'));
    return true;
}


// --- Read-out protocol and liquidation -----------------------------------------------------

namespace {
// A null field reads as a zero amount.
db::Currency kwota(db::DataSet& ds, const QString& nazwa) {
    const db::Field& f = ds.fieldByName(nazwa);
    return f.isNull() ? db::Currency() : f.asCurrency();
}
// The sum of one column over every line.
db::Currency sumaLinii(db::DataSet& linie, const char* kolumna) {
    db::Currency suma;
    // An inactive set sums to zero. Rows are read by index, null values are skipped, and each
    // value goes through double into Currency.
    if (!linie.active()) return suma;
    const int f = linie.fieldByName(QString::fromLatin1(kolumna)).index();
    for (int w = 0; w < linie.recordCount(); ++w) {
        const QVariant v = linie.rowValue(w, f);
        if (!v.isNull()) suma += db::Currency(v.toDouble());
    }
    return suma;
}
// Sales or tax of the given letters of both rate sets.
db::Currency sumaLiter(db::DataSet& protokol, const char* przedrostek, const QString& litery) {
    db::Currency suma;
    // Each letter is read in both rate sets: prefix Sprz with letter A reads SprzA and SprzA1.
    for (const QChar l : litery)
        for (const QString& seria : {QString(), QStringLiteral("1")})
            suma += kwota(protokol, QString::fromLatin1(przedrostek) + l + seria);
    return suma;
}
}  // namespace

// kasaId 0 keeps the current row. The result is the current register's Id, or 0 when the register
// is not found or the set is empty.
qint64 NaKasie(db::DataSet& kasy, qint64 kasaId) {
    if (!kasy.active()) kasy.open();
    if (kasaId != 0 && !naKasie(kasy, kasaId)) return 0;
    return kasy.isEmpty() ? 0 : kasy.fieldByName(QStringLiteral("Id")).asLargeInt();
}

// Removes " %" with its space and turns ZW, in any case, into -1. So "23 %" gives "23", but "23%"
// stays as it is.
QString TekstEdycjiStawki(const QString& pokazany) {
    QString t = pokazany;
    t.remove(QStringLiteral(" %"));
    if (t.trimmed().compare(QStringLiteral("ZW"), Qt::CaseInsensitive) == 0) return QStringLiteral("-1");
    return t;
}

// Accepts a number with an optional trailing %, ZW in any case (stored as -1), or blank (field
// cleared). Anything else throws Wyjatek and leaves the field unchanged; " 8 % " is trimmed, loses
// its %, is trimmed again and stores 8.
void UstawStawkeZTekstu(db::Field& stawka, const QString& tekst) {
    QString t = tekst.trimmed();
    if (t.endsWith(QLatin1Char('%'))) t.chop(1);
    t = t.trimmed();
    if (t.isEmpty()) {
        stawka.clear();
        return;
    }
    if (t.compare(QStringLiteral("ZW"), Qt::CaseInsensitive) == 0) {
        stawka.setAsInteger(-1);
        return;
    }
    bool ok = false;
    const int procent = t.toInt(&ok);
    if (!ok)
        throw Wyjatek(QStringLiteral("'%1' nie jest poprawną stawką. Podaj liczbę procent "
                                     "albo -1 (ZW).")
                          .arg(tekst));
    stawka.setAsInteger(procent);
}

// The gross amount at the rate minus the net amount: 100.00 at 23 gives 123.00 − 100.00 = 23.00.
db::Currency PodatekStarszy(db::Currency sprzedaz, int procent) {
    return sprzedaz * (1.0 + procent / 100.0) - sprzedaz;
}

// The current layout sums the tax fields A to F of both rate sets. The pre-2013 layout sums the
// lines' Wartosc, and any other page gives zero.
db::Currency SumaPodatkuProtokolu(StronaProtokolu strona, db::DataSet& protokol,
                                  db::DataSet& linie) {
    switch (strona) {
    case StronaProtokolu::Rozliczenie:
        return sumaLiter(protokol, "KwPodatku", QStringLiteral("ABCDEF"));
    case StronaProtokolu::RozliczenieDo2013:
        return sumaLinii(linie, "Wartosc");
    case StronaProtokolu::Inna:
        break;
    }
    return {};
}

// The due amount is sales A to G plus tax A to F; G has sales but no tax field. The older layout
// adds line sales to line tax.
db::Currency NaleznoscProtokolu(StronaProtokolu strona, db::DataSet& protokol, db::DataSet& linie) {
    switch (strona) {
    case StronaProtokolu::Rozliczenie:
        return sumaLiter(protokol, "Sprz", QStringLiteral("ABCDEFG")) +
               sumaLiter(protokol, "KwPodatku", QStringLiteral("ABCDEF"));
    case StronaProtokolu::RozliczenieDo2013:
        return sumaLinii(linie, "Sprzedaz") + sumaLinii(linie, "Wartosc");
    case StronaProtokolu::Inna:
        break;
    }
    return {};
}

// Sets the current line's Wartosc to rate × sale / 100 when a rate is set, so 23 on 200.00 gives
// 46.00, and then posts. A null rate leaves Wartosc unchanged, and an empty or inactive set is not
// touched.
void PrzeliczWierszProtokolu(db::DataSet& linie) {
    if (!linie.active() || linie.isEmpty()) return;
    doEdycji(linie);
    const db::Field& stawka = linie.fieldByName(QStringLiteral("Stawka"));
    if (!stawka.isNull())
        linie.fieldByName(QStringLiteral("Wartosc"))
            .setAsCurrency(db::Currency(stawka.asFloat() *
                                        (linie.fieldByName(QStringLiteral("Sprzedaz")).asFloat() * 0.01)));
    linie.post();
}

// Makes sure the protocol has a stored row, appending one to an empty set, then leaves it in edit.
void RozpocznijProtokol(db::DataSet& protokol) {
    if (!protokol.active()) protokol.open();
    if (protokol.isEmpty())
        protokol.append();
    else
        doEdycji(protokol);
    protokol.post();
    protokol.edit();
}

void ZapiszProtokol(db::DataSet& protokol, db::DataSet& linie) {
    // A post of the protocol would read its lines again and drop their cache: they are
    // detached from it while it is written.
    struct BezNadrzednego {
        db::DataSet& ds;
        // Read from ds when the guard is built; ds is declared first, so it is already bound when
        // this initializer runs.
        db::DataSource* nadrzedny = ds.masterSource();
        explicit BezNadrzednego(db::DataSet& d) : ds(d) { ds.setMasterSource(nullptr); }
        // Runs on every exit from ZapiszProtokol, exceptions included, and puts the master back.
        ~BezNadrzednego() { ds.setMasterSource(nadrzedny); }
    } odlaczone(linie);
    if (linie.editing()) linie.post();
    // The protocol's typing, to put back when the lines fail after it was written (the
    // rollback reads the protocol again).
    const bool nowy = protokol.state() == db::DataSetState::Insert ||
                      protokol.updateStatus() == db::UpdateStatus::Inserted;
    // Only modifiable fields are kept, with their raw values.
    QList<std::pair<QString, QVariant>> wpisane;
    for (int i = 0; i < protokol.fieldCount(); ++i) {
        db::Field& f = protokol.field(i);
        if (f.canModify()) wpisane.append({f.fieldName(), f.rawValue()});
    }
    // The key is kept so the row can be found again after a rollback.
    const QVariant id = protokol.fieldByName(QStringLiteral("ID")).rawValue();
    try {
        db::Transakcja t(PolaczenieGlowne());
        // The protocol is written before its lines, and both batches commit together.
        if (protokol.editing()) protokol.post();
        protokol.updateBatch();
        linie.updateBatch();
        t.commit();
    } catch (...) {
        // Restores the row only when the rollback left the protocol neither editing nor holding
        // pending changes. A new or vanished row is appended again, an existing one is located and
        // edited, the typed values are set back, and the exception is rethrown.
        if (!protokol.editing() && !protokol.hasPendingChanges()) {
            if (nowy || !protokol.locate(QStringLiteral("ID"), id))
                protokol.append();
            else
                protokol.edit();
            for (const auto& [nazwa, wartosc] : wpisane)
                protokol.fieldByName(nazwa).setValue(wartosc);
        }
        throw;
    }
}

// Cancels an open edit before each batch cancel, lines before the protocol.
void OdrzucProtokol(db::DataSet& protokol, db::DataSet& linie) {
    if (linie.editing()) linie.cancel();
    if (protokol.editing()) protokol.cancel();
    if (linie.active()) linie.cancelBatch();
    if (protokol.active()) protokol.cancelBatch();
}

void ZlikwidujKase(qint64 kasaId, const QDate& data) {
    // Liquidation is status 2, dated with the given day and an empty QTime. The id is narrowed to
    // int for UstawStatusKasy.
    UstawStatusKasy(static_cast<int>(kasaId), 2, QDateTime(data, QTime()));
}

}  // namespace rpr

// --- Inspection ----------------------------------------------------------------------------
namespace rpr {

// Days = remaining × 7 / (days per week × reports per day), and a zero rate or zero week is read
// as 1. For example, 140 remaining at 2 a day on 5 days gives 140 × 7 / 10 = 98.
int DniDoZapelnienia(double pozostale, double naDobe, double dniWTygodniu) {
    if (naDobe == 0) naDobe = 1;
    if (dniWTygodniu == 0) dniWTygodniu = 1;
    // Toward zero: a memory already over its capacity is not a day earlier full.
    return static_cast<int>(std::trunc(pozostale * 7.0 / (dniWTygodniu * naDobe)));
}

void ZmienionoPozostale(RaportyPrzegladu& r) {
    // Keeps count + remaining = capacity when the remaining count is typed. The full date is not
    // recomputed here.
    r.iloscRap = r.pojemnosc - r.pozostale;
}

void ZmienionoIloscRaportow(RaportyPrzegladu& r) {
    // For example, a capacity of 1830 with 30 reports leaves 1800.
    r.pozostale = r.pojemnosc - r.iloscRap;
    // Without a count date there is nothing to count the days from.
    r.dataWyliczenia = r.dataWpisu > 0
                           ? r.dataWpisu + DniDoZapelnienia(r.pozostale, r.naDobe, r.dniWTygodniu)
                           : 0;
}

// Fills the inspection's licence number and repairer name from its ReparantID, using the licence
// the repairer holds for the register's manufacturer. Both results are written as returned.
void UzupelnijReparantaPrzegladu(db::DataSet& przeglad, qint64 kasaId) {
    const QVariant s = przeglad.fieldByName(QStringLiteral("ReparantID")).rawValue();
    const QString legitymacja = WynikZapytania(
        QStringLiteral("SELECT Legitymacje.NrLegitymacji AS sWynik FROM kasy LEFT JOIN Legitymacje "
                       "ON kasy.ProducentID = Legitymacje.IDProducenta WHERE Legitymacje.IDOsoby = :s "
                       "AND kasy.Id = :k"),
        {{QStringLiteral("s"), s}, {QStringLiteral("k"), kasaId}});
    const QString reparant = WynikZapytania(
        QStringLiteral("SELECT Imie || ' ' || Nazwisko AS sWynik FROM Reparanci WHERE ID = :s"),
        {{QStringLiteral("s"), s}});
    doEdycji(przeglad);
    przeglad.fieldByName(QStringLiteral("hpRprLegitymacja")).setAsString(legitymacja);
    przeglad.fieldByName(QStringLiteral("hpReparant")).setAsString(reparant);
}

// Posts the inspection, refreshes the set, locates the saved row by key and returns that key. With
// aktualizujKase, the register's counters, inspection dates, interval, notice mode and servicing
// repairer are written either into kasyRekordu (left in edit) or into kasy by UPDATE. Everything
// runs in one transaction.
qint64 ZapiszPrzeglad(db::DataSet& przeglady, qint64 kasaId, const RaportyPrzegladu& r,
                      bool aktualizujKase, db::DataSet* kasyRekordu) {
    // The typed row, to be put back after a failure.
    std::vector<std::pair<QString, QVariant>> wpisane;
    // Only a row in insert is remembered, so an edit of a stored row is not restored.
    if (przeglady.state() == db::DataSetState::Insert)
        for (int i = 0; i < przeglady.fieldCount(); ++i)
            if (!przeglady.fieldReadOnly(przeglady.field(i)))
                wpisane.emplace_back(przeglady.field(i).fieldName(), przeglady.field(i).rawValue());
    auto wartosc = [&](const char* pole) { return przeglady.fieldByName(QString::fromLatin1(pole)).rawValue(); };
    try {
        db::Transakcja t(PolaczenieGlowne());
        if (przeglady.editing()) przeglady.post();
        // The key is read before the refresh so the row can be located again afterwards.
        const qint64 klucz = przeglady.fieldByName(QStringLiteral("IDHistPrzegladow")).asLargeInt();
        OdswiezDataSet(przeglady);
        przeglady.locate(QStringLiteral("IDHistPrzegladow"), klucz);
        if (aktualizujKase) {
            const double data = wartosc("DataWykonania").toDouble();
            // Truncated to whole months, so 6.9 gives 6. The next date is the inspection date plus
            // that many months.
            const int miesiace = static_cast<int>(wartosc("NaIleMiesiecy").toDouble());
            const db::Params p{
                {QStringLiteral("IloscRap"), r.iloscRap},
                {QStringLiteral("PozostIloscRap"), r.pozostale},
                {QStringLiteral("DataWpisuIlosciRap"), r.dataWpisu > 0 ? QVariant(r.dataWpisu) : QVariant()},
                {QStringLiteral("DataWyliczRap"), r.dataWyliczenia > 0 ? QVariant(r.dataWyliczenia) : QVariant()},
                {QStringLiteral("DataOstPrzegladu"), data},
                {QStringLiteral("DataNastPrzegladu"), db::DodajDoDaty(QStringLiteral("m"), miesiace, data)},
                {QStringLiteral("CoIlePrzeglad"), miesiace},
                {QStringLiteral("TrybZawiadOPrzID"), wartosc("TrybNastID")},
                {QStringLiteral("IDSerwDoPrzegl"), wartosc("ReparantID")},
                {QStringLiteral("ID"), kasaId}};
            if (kasyRekordu) {
                doEdycji(*kasyRekordu);
                // Every parameter except ID names a field of the register row.
                for (auto it = p.cbegin(); it != p.cend(); ++it)
                    if (it.key() != QLatin1String("ID")) kasyRekordu->fieldByName(it.key()).setValue(it.value());
            } else {
                PolaczenieGlowne().execute(
                    QStringLiteral("UPDATE kasy SET \r\n  IloscRap = :IloscRap,\r\n  PozostIloscRap = :PozostIloscRap,\r\n"
                                   "  DataWpisuIlosciRap = :DataWpisuIlosciRap,\r\n  DataWyliczRap = :DataWyliczRap,\r\n"
                                   "  DataOstPrzegladu = :DataOstPrzegladu,\r\n  DataNastPrzegladu = :DataNastPrzegladu,\r\n"
                                   "  CoIlePrzeglad = :CoIlePrzeglad,\r\n  TrybZawiadOPrzID = :TrybZawiadOPrzID,\r\n"
                                   "  IDSerwDoPrzegl = :IDSerwDoPrzegl \r\nWHERE ID = :ID"),
                    p);
            }
        }
        t.commit();
        return klucz;
    } catch (...) {
        // The rolled-back row was read again without it: the typed values come back in insert.
        if (!wpisane.empty() && przeglady.active() && przeglady.state() != db::DataSetState::Insert) {
            try {
                przeglady.append();
                for (const auto& [pole, v] : wpisane)
                    if (!pole.startsWith(QLatin1String("IDHistPrzegladow"), Qt::CaseInsensitive))
                        przeglady.fieldByName(pole).setValue(v);
            } catch (...) {
            }
        }
        throw;
    }
}

}  // namespace rpr
