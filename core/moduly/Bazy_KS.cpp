/*
 * Builds the data module for the register exports: the constructor creates six TqvADODataSet
 * objects on the Modul_bazy connection, all with Update_Criteria Key and five with a DataSource.
 * Their SQL is assembled from column lists through Kolumny, which qualifies any column whose bare
 * name repeats, so later code addresses fields by exactly those names. Calculated address fields
 * (PolaAdresow, filled by Adresy) and display-text handlers (Tekst, TekstyKas) are attached by
 * field name before any dataset opens. The constructor also publishes itself in dmBazy_KS and the
 * two register queries in SqlKasy2Esp and SqlKasySprz; only adsLegitExpZlec may be opened here.
 */
#include "core/moduly/Bazy_KS.h"

#include <QHash>
#include <QStringList>

#include "core/Edycja.h"
#include "core/moduly/MiejscaInstalacji.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"

namespace rpr {

// Copies of the two register datasets' SQL, filled by the constructor from commandText.
QString SqlKasy2Esp;
QString SqlKasySprz;
// Set by the constructor; the destructor clears it only while it still points at that instance.
TdmBazy_KS* dmBazy_KS = nullptr;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A select list of qualified columns: a column whose bare name occurs twice is named by its
// table ("TFirmy.Ulica"), as the register queries have always named them.
QString Kolumny(const QStringList& kolumny) {
    // Counts bare names case-insensitively after the first dot, so within one list TFirmy.MIASTO,
    // TMInstal.MIASTO and Producent.Miasto all count as "miasto" and each is aliased to its
    // qualified name, e.g. TFirmy.MIASTO AS "TFirmy.MIASTO"; a unique one such as kasy.NrSeryjny
    // keeps the field name NrSeryjny.
    QHash<QString, int> ile;
    for (const QString& k : kolumny) ++ile[k.section(QLatin1Char('.'), 1).toLower()];
    QStringList wynik;
    for (const QString& k : kolumny)
        wynik << (ile.value(k.section(QLatin1Char('.'), 1).toLower()) > 1
                      ? k + QStringLiteral(" AS \"") + k + QLatin1Char('"')
                      : k);
    return wynik.join(QStringLiteral(", "));
}

// Company columns shared by all four queries built below.
const QStringList kFirma = {
    QStringLiteral("TFirmy.Kodfirmy"),    QStringLiteral("TFirmy.NazwaFirmy"),
    QStringLiteral("TFirmy.Ulica"),       QStringLiteral("TFirmy.NrDomu"),
    QStringLiteral("TFirmy.NrLokalu"),    QStringLiteral("TFirmy.KodPocztowy"),
    QStringLiteral("TFirmy.MIASTO"),      QStringLiteral("TFirmy.Poczta")};

// The register, its model and its manufacturer, as both register queries read them.
const QStringList kKasa = {
    QStringLiteral("kasy.NrUnikatowy"),      QStringLiteral("kasy.NrSeryjny"),
    QStringLiteral("kasy.Status"),           QStringLiteral("kasy.DataSprzedazy"),
    QStringLiteral("kasy.DataFiskalizacji"), QStringLiteral("kasy.czyEksp"),
    QStringLiteral("kasy_typ.Nazwa"),        QStringLiteral("Producent.Nazwa"),
    QStringLiteral("Producent.Ulica"),       QStringLiteral("Producent.NrDomu"),
    QStringLiteral("Producent.NrLokalu"),    QStringLiteral("Producent.Kodpocztowy"),
    QStringLiteral("Producent.Miasto"),      QStringLiteral("Producent.Nip")};

// Inserts the installation date right after kasy.czyEksp; the LEFT JOINs keep registers with no
// company, place, model or manufacturer, whose columns then come back null.
QString SqlSprz() {
    QStringList k = kKasa;
    k.insert(k.indexOf(QStringLiteral("kasy.czyEksp")) + 1, QStringLiteral("kasy.tKasyDataInstal"));
    k << kFirma << QStringLiteral("TFirmy.Nip") << QStringLiteral("TFirmy.tFirmyPocztaZaKodem")
      << QStringLiteral("TMInstal.Ulica") << QStringLiteral("TMInstal.NrDomu")
      << QStringLiteral("TMInstal.tMInstalPocztaZaKodem") << QStringLiteral("TMInstal.NrLokalu")
      << QStringLiteral("TMInstal.KodPocztowy") << QStringLiteral("TMInstal.MIASTO")
      << QStringLiteral("TMInstal.Poczta") << QStringLiteral("TMInstal.tMInstBranza");
    return QStringLiteral("SELECT DISTINCT ") + Kolumny(k) +
           QStringLiteral(" FROM (((kasy LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id) LEFT JOIN "
                          "TMInstal ON kasy.MInstalacjiID = TMInstal.Id) LEFT JOIN kasy_typ ON "
                          "kasy.RodzajKasyID = kasy_typ.ID) LEFT JOIN Producent ON "
                          "kasy_typ.ProducentID = Producent.ID");
}

// Starts the list with kasy.ID. WymModulow, HistPrzegladow, zlec_kasy and tHistMI are joined but
// add no columns; a register with several rows in them is repeated by the joins, and DISTINCT
// folds identical copies back to one row.
QString Sql2Esp() {
    QStringList k = QStringList{QStringLiteral("kasy.ID")} + kKasa;
    k << kFirma << QStringLiteral("TFirmy.Nip") << QStringLiteral("TMInstal.Ulica")
      << QStringLiteral("TMInstal.NrDomu") << QStringLiteral("TMInstal.NrLokalu")
      << QStringLiteral("TMInstal.KodPocztowy") << QStringLiteral("TMInstal.MIASTO")
      << QStringLiteral("TMInstal.Poczta") << QStringLiteral("TMInstal.tMInstBranza");
    return QStringLiteral("SELECT DISTINCT ") + Kolumny(k) +
           QStringLiteral(
               " FROM ((((((((kasy LEFT JOIN WymModulow ON kasy.Id = WymModulow.KasaID) LEFT JOIN "
               "HistPrzegladow ON kasy.Id = HistPrzegladow.KasaID) LEFT JOIN zlec_kasy ON kasy.Id = "
               "zlec_kasy.KasaID) LEFT JOIN tHistMI ON kasy.Id = tHistMI.tHistMIKasaID) LEFT JOIN "
               "TFirmy ON kasy.PodatnikID = TFirmy.Id) LEFT JOIN TMInstal ON kasy.MInstalacjiID = "
               "TMInstal.Id) LEFT JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID) LEFT JOIN "
               "Producent ON kasy_typ.ProducentID = Producent.ID)");
}

// Company and installation-place columns shared by the order and inspection exports, including the
// place's Nazwa.
QStringList KolumnyFirmyIMiejsca() {
    QStringList k = kFirma;
    k << QStringLiteral("TFirmy.tFirmyPocztaZaKodem") << QStringLiteral("TFirmy.Nip")
      << QStringLiteral("TMInstal.Nazwa") << QStringLiteral("TMInstal.Ulica")
      << QStringLiteral("TMInstal.NrDomu") << QStringLiteral("TMInstal.NrLokalu")
      << QStringLiteral("TMInstal.KodPocztowy") << QStringLiteral("TMInstal.MIASTO")
      << QStringLiteral("TMInstal.Poczta") << QStringLiteral("TMInstal.tMInstalPocztaZaKodem");
    return k;
}

// Takes :pID for the manufacturer and :d1, :d2 for the range of DatZakZlec, and keeps orders with
// Status below 2; Reparant joins Reparanci.Imie and Reparanci.Nazwisko with a space.
QString SqlZlec() {
    QStringList k = {QStringLiteral("zlec_kasy.nr"),           QStringLiteral("zlec_kasy.Rok"),
                     QStringLiteral("zlec_kasy.DataPrzZlec"),  QStringLiteral("zlec_kasy.CzasPrzZlec"),
                     QStringLiteral("zlec_kasy.DataRozPZlec"), QStringLiteral("zlec_kasy.CzasRozpZlec"),
                     QStringLiteral("zlec_kasy.DatZakZlec"),   QStringLiteral("zlec_kasy.Status"),
                     QStringLiteral("zlec_kasy.CzasZakZlec"),  QStringLiteral("zlec_kasy.Opis"),
                     QStringLiteral("zlec_kasy.Diagnoza"),     QStringLiteral("zlec_kasy.ReparantID"),
                     QStringLiteral("kasy.NrUnikatowy"),       QStringLiteral("kasy.NrSeryjny"),
                     QStringLiteral("Producent.KodProducenta"), QStringLiteral("kasy_typ.Nazwa")};
    k << KolumnyFirmyIMiejsca();
    return QStringLiteral("SELECT ") + Kolumny(k) +
           QStringLiteral(
               ", Reparanci.Imie || ' ' || Reparanci.Nazwisko AS Reparant FROM (((((zlec_kasy LEFT "
               "JOIN kasy ON zlec_kasy.KasaID = kasy.Id) LEFT JOIN kasy_typ ON kasy.RodzajKasyID = "
               "kasy_typ.ID) LEFT JOIN Reparanci ON zlec_kasy.ReparantID = Reparanci.ID) LEFT JOIN "
               "TFirmy ON kasy.PodatnikID = TFirmy.Id) LEFT JOIN TMInstal ON kasy.MInstalacjiID = "
               "TMInstal.Id) LEFT JOIN Producent ON kasy_typ.ProducentID = Producent.Id WHERE "
               "(Producent.ID=:pID) AND (DatZakZlec BETWEEN :d1 AND :d2) AND (zlec_kasy.Status < 2);");
}

// Rows come from HistPrzegladow; the register with its model, company and place is joined as one
// nested group on KasaID, and Producent last. Parameters are :pID and the DataWykonania range :d1
// to :d2.
QString SqlPrzegl() {
    QStringList k = {QStringLiteral("HistPrzegladow.DataWykonania"),
                     QStringLiteral("HistPrzegladow.tHistPrzeglRodzaj"),
                     QStringLiteral("HistPrzegladow.ReparantID"),
                     QStringLiteral("HistPrzegladow.DataNastepnego"),
                     QStringLiteral("HistPrzegladow.TrybWykonaniaID"),
                     QStringLiteral("HistPrzegladow.NaIleMiesiecy"),
                     QStringLiteral("HistPrzegladow.tHistPrzeglStanKasy"),
                     QStringLiteral("kasy.NrUnikatowy"),
                     QStringLiteral("kasy.NrSeryjny"),
                     QStringLiteral("Producent.KodProducenta"),
                     QStringLiteral("kasy_typ.Nazwa")};
    k << KolumnyFirmyIMiejsca();
    k.removeAll(QStringLiteral("TFirmy.Nip"));
    k.insert(k.indexOf(QStringLiteral("TFirmy.tFirmyPocztaZaKodem")) + 1, QStringLiteral("TFirmy.Nip"));
    return QStringLiteral("SELECT DISTINCT ") + Kolumny(k) +
           QStringLiteral(
               ", Reparanci.Imie || ' ' || Reparanci.Nazwisko AS Reparant FROM ((HistPrzegladow LEFT "
               "JOIN Reparanci ON HistPrzegladow.ReparantID = Reparanci.ID) LEFT JOIN (((kasy LEFT "
               "JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID) LEFT JOIN TFirmy ON kasy.PodatnikID "
               "= TFirmy.Id) LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id) ON "
               "HistPrzegladow.KasaID = kasy.Id) LEFT JOIN Producent ON kasy_typ.ProducentID = "
               "Producent.Id WHERE (Producent.ID=:pID) AND (DataWykonania BETWEEN :d1 AND :d2);");
}

// A missing field yields an empty string instead of failing, so the address helpers work on
// queries that lack some columns.
QString Tekst(db::DataSet& ds, const QString& pole) {
    const db::Field* f = ds.findField(pole);
    return f ? f->asString() : QString();
}

// Street + " " + house number, + "/" + flat number when there is one.
QString UlicaNr(db::DataSet& ds, const QString& tabela) {
    // Expects the qualified names Kolumny gives, e.g. TFirmy.Ulica; with Ulica "Polna", NrDomu "5"
    // and NrLokalu "3" the result is "Polna 5/3", and without a flat "Polna 5".
    const QString p = tabela + QLatin1Char('.');
    QString t = Tekst(ds, p + QStringLiteral("Ulica")) + QLatin1Char(' ') +
                Tekst(ds, p + QStringLiteral("NrDomu"));
    const QString lokal = Tekst(ds, p + QStringLiteral("NrLokalu"));
    if (!lokal.isEmpty()) t += QLatin1Char('/') + lokal;
    return t;
}

// zaKodem is a bare field name; when that flag field is true the Poczta follows the postcode,
// otherwise MIASTO does, and a missing flag field counts as false.
QString Miejscowosc(db::DataSet& ds, const QString& tabela, const QString& zaKodem) {
    const db::Field* z = ds.findField(zaKodem);
    const QString p = tabela + QLatin1Char('.');
    return Tekst(ds, p + QStringLiteral("KodPocztowy")) + QLatin1Char(' ') +
           (z && z->asBoolean() ? Tekst(ds, p + QStringLiteral("Poczta"))
                                : Tekst(ds, p + QStringLiteral("MIASTO")));
}

// Calc-fields handler: the company address is three CRLF-separated lines (NazwaFirmy, street,
// postcode line), the place address two (street, postcode line); both street lines are also stored
// on their own.
void Adresy(db::DataSet& ds) {
    const QString firmaUlica = UlicaNr(ds, QStringLiteral("TFirmy"));
    const QString miejsceUlica = UlicaNr(ds, QStringLiteral("TMInstal"));
    ds.fieldByName(QStringLiteral("FirmaUlicaNr")).setValue(firmaUlica);
    ds.fieldByName(QStringLiteral("FirmaAdres"))
        .setValue(Tekst(ds, QStringLiteral("NazwaFirmy")) + kCrLf + firmaUlica + kCrLf +
                  Miejscowosc(ds, QStringLiteral("TFirmy"), QStringLiteral("tFirmyPocztaZaKodem")));
    ds.fieldByName(QStringLiteral("MInstalUlicaNr")).setValue(miejsceUlica);
    ds.fieldByName(QStringLiteral("MInstalAdres"))
        .setValue(miejsceUlica + kCrLf +
                  Miejscowosc(ds, QStringLiteral("TMInstal"), QStringLiteral("tMInstalPocztaZaKodem")));
}

// Adds four 255-character String calculated fields with labels and makes Adresy the dataset's
// onCalcFields handler, replacing any earlier one.
void PolaAdresow(db::DataSet& ds) {
    const std::pair<const char*, const char*> pola[] = {{"FirmaAdres", "Adres firmy"},
                                                        {"FirmaUlicaNr", "Ulica i nr firmy"},
                                                        {"MInstalUlicaNr", "Ulica i nr kasy"},
                                                        {"MInstalAdres", "Adres kasy"}};
    for (const auto& [nazwa, etykieta] : pola)
        ds.addCalculatedField(QString::fromLatin1(nazwa), db::FieldType::String, 255).displayLabel =
            QString::fromUtf8(etykieta);
    ds.onCalcFields = Adresy;
}

// Registers, for when the named field is created, an onGetText that ignores the flag and shows
// tekst(field) in place of the stored value.
void Tekst(db::DataSet& ds, const QString& pole, std::function<QString(db::Field&)> tekst) {
    ds.onFieldCreated(pole, [tekst](db::Field& f) {
        f.onGetText = [tekst](db::Field& p, QString& t, bool) { t = tekst(p); };
    });
}

// 1 shows Aktywna, 2 Zlikwidowana; null and any other value show nothing.
QString TekstStatusu(db::Field& f) {
    if (f.isNull()) return {};
    switch (f.asInteger()) {
        case 2: return QStringLiteral("Zlikwidowana");
        case 1: return QStringLiteral("Aktywna");
        default: return {};
    }
}

// 0, 1 and 2 name the inspection kind; null and other values show nothing.
QString TekstRodzaju(db::Field& f) {
    if (f.isNull()) return {};
    switch (f.asInteger()) {
        case 0: return QStringLiteral("Obowiązkowy przegląd techniczny kasy rejestującej");
        case 1: return QStringLiteral("Przegląd gwarancyjny");
        case 2: return QStringLiteral("Przegląd okresowy");
        default: return {};
    }
}

// Status and the two streets as the register datasets show them.
void TekstyKas(db::DataSet& ds) {
    Tekst(ds, QStringLiteral("Status"), TekstStatusu);
    // The qualified Ulica field of each of TFirmy and TMInstal shows the full street line from
    // UlicaNr; a field without a dataset shows its own text.
    for (const char* tabela : {"TFirmy", "TMInstal"}) {
        const QString t = QString::fromLatin1(tabela);
        Tekst(ds, t + QStringLiteral(".Ulica"),
              [t](db::Field& f) { return f.dataSet() ? UlicaNr(*f.dataSet(), t) : f.asString(); });
    }
}

}  // namespace

// con stays null when Modul_bazy does not exist yet; the datasets are still created with it.
TdmBazy_KS::TdmBazy_KS(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dmBazy_KS"));
    dmBazy_KS = this;
    db::Connection* con = Modul_bazy ? &Modul_bazy->ADOConReparant : nullptr;
    // Each dataset is a child of this module with Update_Criteria Key; a DataSource is made only
    // when ds is given.
    auto zbior = [this, con](const char* nazwa, const char* zrodlo, const QString& sql,
                             db::DataSource** ds) {
        auto* z = new db::TqvADODataSet(this);
        z->setObjectName(QString::fromLatin1(nazwa));
        z->setConnection(con);
        z->setCommandText(sql);
        z->setUpdate_Criteria(db::UpdateCriteria::Key);
        if (ds) {
            *ds = new db::DataSource(this);
            (*ds)->setObjectName(QString::fromLatin1(zrodlo));
            (*ds)->setDataSet(z);
        }
        return z;
    };
    adsKasySprz = zbior("adsKasySprz", "dsKasySprz", SqlSprz(), &dsKasySprz);
    ADSKasy2Esp = zbior("ADSKasy2Esp", "DSKasy2Esp", Sql2Esp(), &DSKasy2Esp);
    adsLegitExpZlec = zbior("adsLegitExpZlec", "dsLegitExpZlec",
                            QStringLiteral("SELECT * FROM Legitymacje WHERE IDProducenta=:pID"),
                            &dsLegitExpZlec);
    adsZlecEksport = zbior("adsZlecEksport", "dsZlecEksport", SqlZlec(), &dsZlecEksport);
    adsPrzeglEksport = zbior("adsPrzeglEksport", "dsPrzeglEksport", SqlPrzegl(), &dsPrzeglEksport);
    // Work dataset with no SQL and no data source, used by AdresMIzKasyID.
    adsRob = zbior("adsRob", nullptr, QString(), nullptr);
    SqlKasy2Esp = ADSKasy2Esp->commandText();
    SqlKasySprz = adsKasySprz->commandText();

    PolaAdresow(*adsKasySprz);
    TekstyKas(*adsKasySprz);
    // Label keys follow the names Kolumny gives: bare where the name is unique (NrSeryjny,
    // tKasyDataInstal), qualified where it repeats (TFirmy.NrDomu, kasy_typ.Nazwa).
    reguly::UstawEtykiety(*adsKasySprz, {{"NrUnikatowy", "Nr unikatowy"},
                            {"DataSprzedazy", "Data sprzedaży"},
                            {"DataFiskalizacji", "Data fiskalizacji"},
                            {"tKasyDataInstal", "Data instalacji"},
                            {"kasy_typ.Nazwa", "Model kasy"},
                            {"Producent.Nazwa", "Nazwa producenta"},
                            {"Kodfirmy", "Kod firmy"},
                            {"NazwaFirmy", "Nazwa firmy"},
                            {"TFirmy.NrDomu", "nr domu firmy"},
                            {"TFirmy.NrLokalu", "nr lokalu firmy"},
                            {"TFirmy.KodPocztowy", "Kod pocztowy firmy"},
                            {"TFirmy.MIASTO", "Miasto firmy"},
                            {"TFirmy.Nip", "NIP"},
                            {"TMInstal.Ulica", "Ulica instalacji"},
                            {"TMInstal.NrDomu", "Nr domu instalacji"},
                            {"TMInstal.NrLokalu", "Nr lokalu instalacji"},
                            {"TMInstal.KodPocztowy", "Kod pocztowy instalacji"},
                            {"TMInstal.MIASTO", "Miasto instalacji"},
                            {"TMInstal.Poczta", "Poczta instalacji"},
                            {"tMInstBranza", "Branża placówki"},
                            {"NrSeryjny", "Nr seryjny"}});
    TekstyKas(*ADSKasy2Esp);

    // Both exports get the address fields and a NrLegitymacji lookup that matches ReparantID
    // against IDOsoby in adsLegitExpZlec and shows that row's NrLegitymacji.
    for (db::TqvADODataSet* z : {adsZlecEksport, adsPrzeglEksport}) {
        PolaAdresow(*z);
        z->addLookupField(QStringLiteral("NrLegitymacji"), db::FieldType::String, adsLegitExpZlec,
                          QStringLiteral("ReparantID"), QStringLiteral("IDOsoby"),
                          QStringLiteral("NrLegitymacji"))
            .displayLabel = QStringLiteral("Nr legitymacji");
    }
    // nr 17 shows as "17/" followed by the Rok text; without a dataset the part after the slash is
    // empty.
    Tekst(*adsZlecEksport, QStringLiteral("nr"), [](db::Field& f) {
        db::DataSet* ds = f.dataSet();
        return f.asString() + QLatin1Char('/') +
               (ds ? ds->fieldByName(QStringLiteral("Rok")).asString() : QString());
    });
    reguly::UstawEtykiety(*adsZlecEksport, {{"DataPrzZlec", "Przyjęto"},
                               {"CzasPrzZlec", "czas przyj."},
                               {"DataRozPZlec", "Rozpoczęto"},
                               {"CzasRozpZlec", "czas rozp."},
                               {"DatZakZlec", "Zakończono"},
                               {"CzasZakZlec", "czas zakończ."}});
    Tekst(*adsPrzeglEksport, QStringLiteral("tHistPrzeglRodzaj"), TekstRodzaju);
    reguly::UstawEtykiety(*adsPrzeglEksport, {{"DataWykonania", "Wykonano"},
                                 {"DataNastepnego", "Następny"},
                                 {"tHistPrzeglRodzaj", "Rodzaj przeglądu"},
                                 {"NrUnikatowy", "Nr unikatowy"},
                                 {"NrSeryjny", "Nr seryjny"},
                                 {"kasy_typ.Nazwa", "Model kasy"},
                                 {"tHistPrzeglStanKasy", "Nieprawidłowości"},
                                 {"NaIleMiesiecy", "Na ile miesięcy"},
                                 {"NazwaFirmy", "Nazwa firmy"}});

    // Only when BiezacaEdycja().zave is false is adsLegitExpZlec opened, with pID passed as the
    // text "3"; every other dataset stays closed here.
    if (!BiezacaEdycja().zave) {
        adsLegitExpZlec->setParameter(QStringLiteral("pID"), QStringLiteral("3"));
        adsLegitExpZlec->open();
    }
}

// Clears the global only if it still names this instance, so a newer module's pointer is kept.
TdmBazy_KS::~TdmBazy_KS() {
    if (dmBazy_KS == this) dmBazy_KS = nullptr;
}

// Hands the work dataset adsRob to the free function of the same name.
QString TdmBazy_KS::AdresMIzKasyID(const QVariant& idKasy) {
    return rpr::AdresMIzKasyID(*adsRob, idKasy);
}

}  // namespace rpr
