/*
 * Builds the Novitus activities and installations files from the database and runs their export
 * dialogue. Czynnosci reads finished orders and technical inspections through SqlCzynnosci and
 * turns each row into one activity line and one installation line. Instalacje reads registers by
 * whichever dates are ticked. Both share one column list, whose first 29 columns LiniaInstalacji
 * formats with its per-pass date fallbacks. Eksportuj asks first, deletes the old files, writes
 * the new ones with ZapiszPliki and then offers the mail built by Mail.
 */
#include "exchange/eksport/NovitusEksport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <functional>

#include "core/Funkcje.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "exchange/eksport/Novitus.h"

namespace rpr::eksport::novitus {

namespace {

// Installation columns first (i_), then the activity's own (c_).
const char* const kKolumnyInstalacji =
    "kasy.NrSeryjny AS i_sn, kasy.tKasyDataWpisu2RprGl AS i_wpis, kasy.DataFiskalizacji AS i_fisk, "
    "kasy.tKasyDataInstal AS i_inst, kasy.NrEwidencyjny AS i_ew, kasy.tKasyGodzInstal AS i_godz, "
    "kasy.tKasyStanLicznInst AS i_licz, Legitymacje.NrLegitymacji AS i_leg, us.NovitusID AS i_us, "
    "TFirmy.Nip AS i_nip, TFirmy.NazwaFirmy AS i_nazwa, TFirmy.Ulica AS i_ulica, "
    "TFirmy.KodPocztowy AS i_kod, TFirmy.MIASTO AS i_miasto, TMInstal.Ulica AS i_mulica, "
    "TMInstal.KodPocztowy AS i_mkod, TMInstal.MIASTO AS i_mmiasto, TFirmy.Telefon1 AS i_tel, "
    "TMInstal.Nazwa AS i_mnazwa, TMInstal.tMInstBranza AS i_mbranza, TFirmy.NrDomu AS i_dom, "
    "TFirmy.NrLokalu AS i_lokal, TFirmy.Poczta AS i_poczta, TFirmy.Kraj AS i_kraj, "
    "Wojewodztwa.Wojewodztwo AS i_woj, Gminy.Gmina AS i_gmina, TFirmy.Email AS i_email, "
    "kasy.NrUnikatowy AS i_nu, kasy.DataSprzedazy AS i_sprz";
// Index of the first activity column after the installation columns: w[0] to w[28] are i_sn to
// i_sprz, so the order start date and the inspection date are both read at w[29].
constexpr int kIleInstalacji = 29;

// Legitymacje joins on the manufacturer, giving one row for each matching card. Each caller's
// WHERE keeps only the card of the technician on the row, so work by a technician without such a
// card is left out.
const char* const kZlaczenia =
    "LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id "
    "LEFT JOIN us ON TFirmy.UrzadSkarbowyID = us.Id "
    "LEFT JOIN Wojewodztwa ON TFirmy.WojewodztwoID = Wojewodztwa.ID "
    "LEFT JOIN Gminy ON TFirmy.GminaID = Gminy.ID "
    "LEFT JOIN Legitymacje ON kasy.ProducentID = Legitymacje.IDProducenta ";

using Wiersz = std::vector<QVariant>;

QString Tekst(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// A null value gives an invalid date; anything else is read as a day serial.
QDate Data(const QVariant& v) { return v.isNull() ? QDate() : db::DataZSerialu(v.toDouble()); }
QString DataN(const QVariant& v) { return DataNovitus(Data(v)); }
// A null or zero serial gives "00:00" through CzasNovitus; otherwise only the time of day of the
// serial is kept.
QString CzasN(const QVariant& v)
{
    if (v.isNull() || v.toDouble() == 0)
        return CzasNovitus(QDateTime());
    return CzasNovitus(db::ZSerialu(v.toDouble()));
}
QString Nip(const QVariant& v) { return UsunMyslniki(Tekst(v)); }

// The three callers of LiniaInstalacji. The pass decides which missing dates are filled in and how
// a missing installation date is reported.
enum class Przebieg { Zlecenia, Przeglady, Instalacje };

// The installation line of the row; the fallbacks of the pass.
QByteArray LiniaInstalacji(const Wiersz& w, const Zakres& z, const Opcje& o, Przebieg p)
{
    const QString sn = Tekst(w[0]);
    // A stored installation date in 1900 or earlier counts as none. An invalid date reports year
    // 0, so it stays invalid here.
    QDate inst = Data(w[3]);
    if (inst.year() <= 1900)
        inst = QDate();
    // A missing entry date takes the installation date. Outside the inspections pass, it takes
    // today's date when that is missing too.
    QDate wpis = Data(w[1]);
    if (wpis.year() <= 1900)
        wpis = inst;
    if (!wpis.isValid() && p != Przebieg::Przeglady)
        wpis = z.dzis;
    // Outside inspections, a missing installation date takes the fiscalisation date (w[2]) when
    // o.datFiskal is set, else the sale date (w[28]). If that one is also missing or too old, the
    // order pass names the serial in the error and the installations pass does not. Inspection
    // lines keep empty dates.
    if (!inst.isValid() && p != Przebieg::Przeglady) {
        inst = o.datFiskal ? Data(w[2]) : Data(w[28]);
        if (!inst.isValid() || inst.year() <= 1900) {
            if (p == Przebieg::Zlecenia)
                throw Wyjatek(QStringLiteral("Kasa o nr ser. ") + sn +
                              (o.datFiskal ? QStringLiteral(" nie ma daty instalacji ani fiskalizacji ")
                                           : QString::fromUtf8(" nie ma daty instalacji ani sprzedaży")));
            throw Wyjatek(o.datFiskal
                              ? QStringLiteral("Jedna z eksportowanych nie ma daty instalacji ani fiskalizacji ")
                              : QString::fromUtf8("Jedna z eksportowanych nie ma daty instalacji ani sprzedaży"));
        }
    }
    // Fields follow kSzerokosciInstalacji order: ten formatted values, then columns 10 to 26 as
    // text, 27 in all. The unique number w[27] follows only with o.nrUnikat.
    QStringList v{sn,
                  DataNovitus(wpis),
                  DataN(w[2]),
                  DataNovitus(inst),
                  Tekst(w[4]),
                  CzasN(w[5]),
                  Tekst(w[6]),
                  Tekst(w[7]),
                  Tekst(w[8]),
                  Nip(w[9])};
    for (int i = 10; i <= 26; ++i)
        v << Tekst(w[i]);
    const QString nu = Tekst(w[27]);
    return Linia(v, kSzerokosciInstalacji, o.nrUnikat ? &nu : nullptr);
}

void SprawdzNumer(const Wiersz& w)
{
    if (Tekst(w[0]).isEmpty())
        throw Wyjatek(QStringLiteral("Jedna z eksportowanych kas nie ma numeru seryjnego"));
}

// Adds prID plus the range for each pair of names: even positions get z.od and odd ones z.doDnia.
// For example, {DS1, DS3} gives prID, DS1 = od and DS3 = doDnia.
db::Params Parametry(const Zakres& z, const QStringList& nazwy)
{
    db::Params p{{QStringLiteral("prID"), z.producentId}};
    for (int i = 0; i < nazwy.size(); i += 2) {
        p.insert(nazwy.at(i), z.od);
        p.insert(nazwy.at(i + 1), z.doDnia);
    }
    return p;
}

}  // namespace

// Orders count only with Status below 2 and a closing date in the range. Inspections count only
// with tHistPrzeglRodzaj 0 and a date done in the range. Each is sorted by date, then row id, then
// card id.
QStringList SqlCzynnosci()
{
    const QString sqlZlecen =
        QStringLiteral("SELECT ") + QString::fromLatin1(kKolumnyInstalacji) +
        QStringLiteral(
            ", zlec_kasy.DataRozPZlec, zlec_kasy.CzasRozpZlec, zlec_kasy.tZlecParagStart, "
            "zlec_kasy.tZlecRapDobowyStart, zlec_kasy.tZlecZerRamStart, zlec_kasy.tZlecOgolnyStart, "
            "zlec_kasy.Opis, zlec_kasy.tZlecStanPlomb, zlec_kasy.tZlecDrukowDokumFisk, "
            "zlec_kasy.tZlecPrzyczNiemNaprawy, zlec_kasy.tKSListaNaprNov, zlec_kasy.tKSListaWymNov, "
            "zlec_kasy.tKSListaKonsNov, zlec_kasy.Diagnoza, zlec_kasy.DatZakZlec, zlec_kasy.CzasZakZlec, "
            "zlec_kasy.tZlecParagEnd, zlec_kasy.tZlecRapDobowyEnd, zlec_kasy.tZlecZerRamEnd, "
            "zlec_kasy.tZlecOgolnyEnd "
            "FROM zlec_kasy LEFT JOIN kasy ON zlec_kasy.KasaID = kasy.Id "
            "LEFT JOIN TFirmy ON zlec_kasy.PodatnikID = TFirmy.Id ") +
        QString::fromLatin1(kZlaczenia) +
        QStringLiteral(
            "WHERE Legitymacje.IDOsoby = zlec_kasy.ReparantID AND kasy.ProducentID = :prID "
            "AND zlec_kasy.Status < 2 AND zlec_kasy.DatZakZlec BETWEEN :DS1 AND :DS3 "
            "ORDER BY zlec_kasy.DatZakZlec, zlec_kasy.Id, Legitymacje.ID");
    const QString sqlPrzegladow =
        QStringLiteral("SELECT ") + QString::fromLatin1(kKolumnyInstalacji) +
        QStringLiteral(
            ", HistPrzegladow.DataWykonania, HistPrzegladow.tHistPrzeglStanKasy "
            "FROM HistPrzegladow LEFT JOIN kasy ON HistPrzegladow.KasaID = kasy.Id "
            "LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id ") +
        QString::fromLatin1(kZlaczenia) +
        QStringLiteral(
            "WHERE Legitymacje.IDOsoby = HistPrzegladow.ReparantID "
            "AND HistPrzegladow.tHistPrzeglRodzaj = 0 AND kasy.ProducentID = :prID "
            "AND HistPrzegladow.DataWykonania BETWEEN :DS1 AND :DS3 "
            "ORDER BY HistPrzegladow.DataWykonania, HistPrzegladow.IDHistPrzegladow, Legitymacje.ID");
    return {sqlZlecen, sqlPrzegladow};
}

QMap<QString, QByteArray> Czynnosci(db::Connection& con, const Zakres& z, const Opcje& o)
{
    QList<QByteArray> czynnosci;
    QList<QByteArray> instalacje;
    const db::Params p = Parametry(z, {QStringLiteral("DS1"), QStringLiteral("DS3")});

    const QStringList sql = SqlCzynnosci();
    // Order line: serial, NIP, an empty field, partner id, an empty field, card number, start date
    // and time, columns 2 to 13, closing date and time, then 16 to 19. That makes 26 fields,
    // matching kSzerokosciCzynnosci.
    for (const Wiersz& w : con.rows(sql.at(0), p)) {
        SprawdzNumer(w);
        const int c = kIleInstalacji;
        QStringList v{Tekst(w[0]), Nip(w[9]), QString(), z.partnerId, QString(), Tekst(w[7]),
                      DataN(w[c]), CzasN(w[c + 1])};
        for (int i = 2; i <= 13; ++i)
            v << Tekst(w[c + i]);
        v << DataN(w[c + 14]) << CzasN(w[c + 15]);
        for (int i = 16; i <= 19; ++i)
            v << Tekst(w[c + i]);
        const QString nu = Tekst(w[27]);
        czynnosci << Linia(v, kSzerokosciCzynnosci, o.nrUnikat ? &nu : nullptr);
        // Every activity row also gives an installation line, so a register with several orders or
        // inspections appears once per row in instal_4_czynn.csv.
        instalacje << LiniaInstalacji(w, z, o, Przebieg::Zlecenia);
    }

    for (const Wiersz& w : con.rows(sql.at(1), p)) {
        SprawdzNumer(w);
        const int c = kIleInstalacji;
        // Inspection lines carry only serial, NIP, date done, partner id, register state and card
        // number; Linia leaves the remaining 20 fields empty.
        const QStringList v{Tekst(w[0]), Nip(w[9]), DataN(w[c]), z.partnerId, Tekst(w[c + 1]),
                            Tekst(w[7])};
        const QString nu = Tekst(w[27]);
        czynnosci << Linia(v, kSzerokosciCzynnosci, o.nrUnikat ? &nu : nullptr);
        instalacje << LiniaInstalacji(w, z, o, Przebieg::Przeglady);
    }
    // QMap keys are ordered by name, so ZapiszPliki writes czynnosci.csv before
    // instal_4_czynn.csv.
    return {{QStringLiteral("czynnosci.csv"), Plik(czynnosci)},
            {QStringLiteral("instal_4_czynn.csv"), Plik(instalacje)}};
}

QMap<QString, QByteArray> Instalacje(db::Connection& con, const Zakres& z, const Opcje& o)
{
    QString warunek;
    QStringList nazwy;
    // Each ticked date adds one bracketed condition ending in OR, and its two parameter names.
    const auto dodaj = [&](bool zaznaczone, const char* kolumna, const char* od, const char* doD) {
        if (!zaznaczone)
            return;
        warunek += QStringLiteral("(Legitymacje.IDOsoby = kasy.IReparantID AND kasy.ProducentID = :prID "
                                  "AND kasy.") +
                   QString::fromLatin1(kolumna) + QStringLiteral(" BETWEEN :") + QString::fromLatin1(od) +
                   QStringLiteral(" AND :") + QString::fromLatin1(doD) + QStringLiteral(") OR ");
        nazwy << QString::fromLatin1(od) << QString::fromLatin1(doD);
    };
    dodaj(o.dataSprzed, "DataSprzedazy", "DSP1", "DSP3");
    dodaj(o.dataFiskal, "DataFiskalizacji", "DF1", "DF3");
    dodaj(o.dataInstal, "tKasyDataInstal", "DI1", "DI3");
    // The trailing 0 closes the OR chain. With only fiscalisation ticked, the condition reads (...
    // DataFiskalizacji BETWEEN :DF1 AND :DF3) OR 0; with nothing ticked, WHERE 0 selects no rows.
    const QString sql = QStringLiteral("SELECT DISTINCT ") + QString::fromLatin1(kKolumnyInstalacji) +
                        QStringLiteral(" FROM kasy LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id ") +
                        QString::fromLatin1(kZlaczenia) + QStringLiteral("WHERE ") + warunek +
                        QStringLiteral("0");
    QList<QByteArray> linie;
    db::Params p = Parametry(z, nazwy);
    // With nothing ticked, the statement has no placeholders at all, not even :prID, so no
    // parameters are passed.
    if (nazwy.isEmpty())
        p.clear();
    for (const Wiersz& w : con.rows(sql, p))
        linie << LiniaInstalacji(w, z, o, Przebieg::Instalacje);
    return {{QStringLiteral("instalacje.csv"), Plik(linie)}};
}

void UsunPliki(const QString& folder, const QStringList& nazwy)
{
    const QDir d(folder);
    // Missing files are skipped. The first file that exists and cannot be removed stops the loop
    // with Wyjatek, leaving later names untouched.
    for (const QString& n : nazwy) {
        if (QFile::exists(d.filePath(n)) && !QFile::remove(d.filePath(n)))
            throw Wyjatek(QString::fromUtf8("Nie można usunąć ") + QDir::toNativeSeparators(folder) +
                          QDir::separator() + u' ' + n);
    }
}

void ZapiszPliki(const QString& folder, const QMap<QString, QByteArray>& pliki)
{
    const QDir d(folder);
    for (auto it = pliki.cbegin(); it != pliki.cend(); ++it) {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // or short write leaves the old file in place. Files committed earlier in the loop stay
        // written.
        QSaveFile f(d.filePath(it.key()));
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size() || !f.commit())
            throw Wyjatek(QString::fromUtf8("Nie można zapisać pliku ") + d.filePath(it.key()));
    }
}

}  // namespace rpr::eksport::novitus

namespace rpr::eksport::novitus {

Wiadomosc Mail(const QString& folder, const QStringList& pliki, const QString& email,
               const QString& adresDzialu)
{
    Wiadomosc m;
    const QDir d(folder);
    for (const QString& p : pliki)
        m.zalaczniki << d.filePath(p);
    // A blank or whitespace-only email sends to the department address instead.
    m.do_ << (email.trimmed().isEmpty() ? adresDzialu : email);
    m.temat = QString::fromUtf8("Czynności serwisowe");
    m.tresc = QStringLiteral("Pliki csv w załączeniu\r\n-----------");
    return m;
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool Eksportuj(const QString& pytanie, const QStringList& nazwy,
               const std::function<QMap<QString, QByteArray>()>& pliki, const QString& zakonczenie,
               const QString& folder, const QString& email, const QString& adresDzialu)
{
    // Anything but Yes, including Cancel, ends before any file is touched and returns false.
    if (PytanieTakNieAnuluj(pytanie, QStringLiteral("Export do csv w formacie Novitus")) != mrYes)
        return false;
    {
        Klepsydra k;
        UsunPliki(folder, nazwy);
        ZapiszPliki(folder, pliki());
    }
    const QString tekst = QString::fromUtf8("Plik eksportu czynności wygenerowany prawidłowo! ") + kCrLf +
                          kCrLf + zakonczenie + kCrLf + kCrLf +
                          QStringLiteral("Znajdziesz je w folderze: ") + kCrLf +
                          QDir::toNativeSeparators(folder) + QDir::separator() + kCrLf + kCrLf +
                          QString::fromUtf8("Chcesz go wysłąć mailem teraz?") + kCrLf;
    // The answer here only decides the mail; the function returns true either way.
    if (PytanieTakNie(tekst, QStringLiteral("Export do csv")) == mrYes)
        ui().composeMail(Mail(folder, nazwy, email, adresDzialu));
    return true;
}

}  // namespace

bool EksportujCzynnosci(db::Connection& con, const Zakres& z, const Opcje& o, const QString& folder,
                        const QString& email, const QString& adresDzialu)
{
    const QString pytanie = QStringList{
        QStringLiteral("Zostanie wygenerowany plik tekstowy w formacie Novitus'a czynnosci.csv."), QString(),
        QString::fromUtf8("Aby INTERWENCJA SERWISOWA trafiła do raportu musi posiadać DATĘ ZAMKNIĘCIA i "
                          "przydzielonego REPARANTA."),
        QString::fromUtf8("Reparant powinien posiadać (mieć przypisaną) LEGITYMACJĘ NOVITUS"), QString(),
        QString::fromUtf8("Przegląd by zostać zapisany w raporcie musi być oznaczony jako PRZEGLĄD "
                          "TECHNICZNY w Historii przeglądów"),
        QString::fromUtf8("Przegląd TEŻ musi mieć przypisanego REPARANTA!"),
        QString::fromUtf8("I ten Reparant powinien posiadać (mieć przypisaną) LEGITYMACJĘ NOVITUS"), QString(),
        QString(), QString::fromUtf8("Jesteś gotów by wykonać ekport danych?")}.join(kCrLf);
    // The lambda defers the database reading until after the question and the deletion.
    return Eksportuj(
        pytanie, {QStringLiteral("czynnosci.csv"), QStringLiteral("instal_4_czynn.csv")},
        [&] { return Czynnosci(con, z, o); },
        QStringLiteral("Wyślij OBA pliki instal_4_czynn.csv oraz czynnosci.csv ") + kCrLf +
            QStringLiteral("Na adres ") + adresDzialu,
        folder, email, adresDzialu);
}

bool EksportujInstalacje(db::Connection& con, const Zakres& z, const Opcje& o, const QString& folder,
                         const QString& email, const QString& adresDzialu)
{
    const QString pytanie = QStringList{
        QStringLiteral("Zostanie wygenerowany plik tekstowy w formacie Novitus'a instalacje.csv."), QString(),
        QString::fromUtf8("Aby kasa trafiła do pliku instalacje.csv odpowiednie daty nie mogą być puste."),
        QString(), QString::fromUtf8("Kasa musi mieć wpisany prawidłowy numer seryjny."), QString(), QString(),
        QString::fromUtf8("Jesteś gotów by wykonać ekport danych?")}.join(kCrLf);
    return Eksportuj(pytanie, {QStringLiteral("instalacje.csv")}, [&] { return Instalacje(con, z, o); },
                     QString::fromUtf8("Wyślij plik instalacje.csv na adres ") + adresDzialu, folder,
                     email, adresDzialu);
}

}  // namespace rpr::eksport::novitus
