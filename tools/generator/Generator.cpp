/*
 * Fills an SQLite database with a repeatable fictional service company. It creates manufacturers
 * and register models, technicians with ID cards, tax offices, taxpayers with installation places,
 * and registers. From schema version 38 up it also adds register technicians, inspections, goods,
 * devices and order items, along with the orders themselves. Every random choice comes from a
 * seeded splitmix64 stream, so the same seed, version and sizes repeat the same draws. Wstaw
 * prepares one INSERT per table and binds values by position in column order, while Exec runs
 * whole statements. Generuj works inside one transaction and passes id vectors from earlier blocks
 * to later ones, so its blocks must keep their order.
 */
#include "Generator.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QStringList>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/db/DzienSerial.h"

namespace rpr::gen {

// Scales the default sizes of a freshly built Rozmiary, not of any existing object. Each count is
// truncated toward zero and then raised to at least 1. For example, skala 0.001 turns 3 into 0,
// which becomes 1, so every table gets at least one row and the later od(1, n) calls keep a valid
// range.
Rozmiary Rozmiary::wSkali(double skala) {
    Rozmiary r;
    auto s = [skala](int n) { return std::max(1, static_cast<int>(n * skala)); };
    r.podatnicy = s(r.podatnicy);
    r.miejsca = s(r.miejsca);
    r.kasy = s(r.kasy);
    r.przeglady = s(r.przeglady);
    r.zlecenia = s(r.zlecenia);
    r.pozycje = s(r.pozycje);
    r.urzadzenia = s(r.urzadzenia);
    return r;
}

namespace {

// splitmix64: the same numbers on every platform.
class Losowe {
public:
    // The whole generator state is the single 64-bit s_. Two generators given the same seed give
    // identical sequences.
    explicit Losowe(quint64 ziarno) : s_(ziarno) {}
    // Each call moves the state by a fixed odd step and then mixes the result with shifts and
    // multiplies. The state itself only ever advances by that step.
    quint64 next() {
        quint64 z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Inclusive range [a, b] taken by modulo, so od(1, 6) returns next() % 6 + 1. It needs a ≤ b,
    // because the width b - a + 1 is used as a divisor.
    int od(int a, int b) { return a + static_cast<int>(next() % static_cast<quint64>(b - a + 1)); }
    // True for procent values out of 100, e.g. szansa(70) is true when the draw from 1..100 is at
    // most 70. Every call consumes one draw, whatever its result.
    bool szansa(int procent) { return od(1, 100) <= procent; }
    template <typename T, size_t N>
    const T& z(const T (&t)[N]) {
        // Picks an array element uniformly by index, and the array size N is fixed at compile
        // time. Adding or reordering entries changes which value a given draw picks.
        return t[next() % N];
    }

private:
    // Advanced on every next(), so every extra draw anywhere shifts all the values generated after
    // it.
    quint64 s_;
};

const char* const kImiona[] = {
    "Jan",        "Anna",     "Piotr",     "Maria",     "Krzysztof", "Katarzyna", "Andrzej",
    "Małgorzata", "Tomasz",   "Agnieszka", "Paweł",     "Barbara",   "Marcin",    "Ewa",
    "Michał",     "Elżbieta", "Grzegorz",  "Zofia",     "Józef",     "Joanna",    "Łukasz",
    "Magdalena",  "Wojciech", "Monika",    "Stanisław", "Jadwiga"};
const char* const kNazwiska[] = {
    "Nowak",       "Kowalski",  "Wiśniewski", "Wójcik",    "Kowalczyk",  "Kamiński",  "Lewandowski",
    "Zieliński",   "Szymański", "Woźniak",    "Dąbrowski", "Kozłowski",  "Jankowski", "Mazur",
    "Kwiatkowski", "Krawczyk",  "Piotrowski", "Grabowski", "Nowakowski", "Pawłowski", "Michalski",
    "Król",        "Wieczorek", "Jabłoński",  "Wróbel",    "Majewski",   "Olszewski", "Jaworski",
    "Malinowski",  "Stępień",   "Górski",     "Sikora"};
const char* const kUlice[] = {
    "Długa",      "Krótka",     "Polna",       "Leśna",        "Słoneczna",    "Ogrodowa",
    "Lipowa",     "Kościuszki", "Mickiewicza", "Sienkiewicza", "Piłsudskiego", "Żeromskiego",
    "Kolejowa",   "Szkolna",    "Wiejska",     "Łąkowa",       "Brzozowa",     "Kwiatowa",
    "3 Maja",     "Rynek",      "Grunwaldzka", "Wrocławska",   "Krakowska",    "Śląska",
    "Warszawska", "Poznańska",  "Toruńska",    "Gdańska",      "Źródlana",     "Chopina"};
// kod is the two-character prefix that Kod() prepends to the postal code. wojewodztwo is written
// unchanged into WojewodztwoID.
struct Miasto {
    const char* nazwa;
    const char* kod;
    int wojewodztwo;
};
// Holds 57 cities. Tax offices take cities by index k % 57 and taxpayers store an index into this
// array, so changing the order changes both.
const Miasto kMiasta[] = {{"Warszawa", "00", 7},
                          {"Kraków", "30", 6},
                          {"Łódź", "90", 5},
                          {"Wrocław", "50", 1},
                          {"Poznań", "60", 15},
                          {"Gdańsk", "80", 11},
                          {"Szczecin", "70", 16},
                          {"Bydgoszcz", "85", 2},
                          {"Lublin", "20", 3},
                          {"Białystok", "15", 10},
                          {"Katowice", "40", 12},
                          {"Gdynia", "81", 11},
                          {"Częstochowa", "42", 12},
                          {"Radom", "26", 7},
                          {"Toruń", "87", 2},
                          {"Sosnowiec", "41", 12},
                          {"Kielce", "25", 13},
                          {"Rzeszów", "35", 9},
                          {"Gliwice", "44", 12},
                          {"Zabrze", "41", 12},
                          {"Olsztyn", "10", 14},
                          {"Bielsko-Biała", "43", 12},
                          {"Bytom", "41", 12},
                          {"Zielona Góra", "65", 4},
                          {"Rybnik", "44", 12},
                          {"Opole", "45", 8},
                          {"Gorzów Wielkopolski", "66", 4},
                          {"Elbląg", "82", 14},
                          {"Płock", "09", 7},
                          {"Wałbrzych", "58", 1},
                          {"Tarnów", "33", 6},
                          {"Chorzów", "41", 12},
                          {"Koszalin", "75", 16},
                          {"Kalisz", "62", 15},
                          {"Legnica", "59", 1},
                          {"Grudziądz", "86", 2},
                          {"Słupsk", "76", 11},
                          {"Jaworzno", "43", 12},
                          {"Jastrzębie-Zdrój", "44", 12},
                          {"Nowy Sącz", "33", 6},
                          {"Jelenia Góra", "58", 1},
                          {"Siedlce", "08", 7},
                          {"Mysłowice", "41", 12},
                          {"Konin", "62", 15},
                          {"Piła", "64", 15},
                          {"Piotrków Trybunalski", "97", 5},
                          {"Inowrocław", "88", 2},
                          {"Lubin", "59", 1},
                          {"Ostrów Wielkopolski", "63", 15},
                          {"Suwałki", "16", 10},
                          {"Stargard", "73", 16},
                          {"Gniezno", "62", 15},
                          {"Zakopane", "34", 6},
                          {"Wieliczka", "32", 6},
                          {"Sopot", "81", 11},
                          {"Zamość", "22", 3},
                          {"Łomża", "18", 10}};
const char* const kRodzajeFirm[] = {
    "Sklep spożywczy",      "Apteka",    "Kiosk",       "Piekarnia",        "Kwiaciarnia",
    "Zakład fryzjerski",    "Bar",       "Restauracja", "Stacja paliw",     "Sklep odzieżowy",
    "Warsztat samochodowy", "Hurtownia", "Cukiernia",   "Sklep mięsny",     "Gabinet lekarski",
    "Kancelaria",           "Taxi",      "Księgarnia",  "Sklep ogrodniczy", "Drogeria"};
// The first form is empty, so some company names get no legal-form suffix.
const char* const kFormy[] = {"", " s.c.", " Sp. z o.o.", " Sp. j.", " S.A."};
// modele always holds five names. Generuj numbers register models as five per manufacturer and
// relies on this. prefiks opens the registers' unique numbers, and format is stored as
// SzablEksportuID at version 38.
struct Producent {
    const char* kod;
    const char* nazwa;
    int format;
    const char* modele[5];
    const char* prefiks;
};
// Holds eight entries. Generuj loops exactly eight times and draws manufacturer ids from 1..8, so
// the count must stay in step with those literals.
const Producent kProducenci[] = {
    {"NOVITUS",
     "Novitus S.A.",
     1,
     {"Bravo", "Deon E", "HD II Online", "Nano E", "Soleo Plus E"},
     "ABC"},
    {"POSNET", "Posnet Polska S.A.", 3, {"Thermal XL2", "Ergo", "Revo", "Temo", "Neo XL"}, "ABD"},
    {"ELZAB", "Elzab S.A.", 5, {"Mini E", "Jota E", "K10", "Alfa", "Mera TE"}, "ABE"},
    {"DATECS", "Datecs Ltd.", 4, {"DP-25", "WP-50", "FP-700", "SK1-21", "DP-150"}, "ABF"},
    {"TORELL", "Torell Sp. z o.o.", 4, {"Boss", "Mini", "Zeta", "Optimus", "Pro"}, "ABG"},
    {"INNOVA", "Innova S.A.", 2, {"Market", "Profit", "Bingo", "Star", "Vega"}, "ABH"},
    {"EMAR", "Emar Sp. z o.o.", 0, {"Tiny", "Printo", "Duo", "Sento", "Campo"}, "ABI"},
    {"SHARP", "Sharp Electronics", 0, {"XE-A", "ER-A", "UP-700", "XE-107", "ER-A411"}, "ABJ"}};
const char* const kOpisyZlecen[] = {"Nie drukuje paragonów",
                                    "Błąd pamięci fiskalnej",
                                    "Wymiana akumulatora",
                                    "Przegląd techniczny",
                                    "Uszkodzona klawiatura",
                                    "Nie włącza się",
                                    "Błąd zegara",
                                    "Wymiana papieru w mechanizmie",
                                    "Fiskalizacja kasy",
                                    "Odczyt pamięci fiskalnej",
                                    "Aktualizacja stawek VAT",
                                    "Zalany wyświetlacz"};
// Holds fifteen entries. Goods and order items pick from it with n % 15.
const char* const kTowary[] = {"Przegląd techniczny kasy",
                               "Fiskalizacja",
                               "Wymiana akumulatora",
                               "Mechanizm drukujący",
                               "Klawiatura",
                               "Wyświetlacz klienta",
                               "Zasilacz",
                               "Robocizna (1 h)",
                               "Dojazd do klienta",
                               "Rolka papieru termicznego",
                               "Wymiana pamięci fiskalnej",
                               "Odczyt pamięci fiskalnej",
                               "Programowanie kasy",
                               "Czyszczenie mechanizmu",
                               "Płyta główna"};

// Every generated date is a serial day number inside this range, bound as a double. Times of day
// are bound separately as fractions of a day.
constexpr int kDzienOd = 40179;  // 2010-01-01
constexpr int kDzienDo = 46022;  // 2025-12-31

// Converts to UTF-8, the encoding that sqlite3_bind_text expects.
QByteArray U(const QString& s) {
    return s.toUtf8();
}

// One prepared INSERT; values bound by position.
class Wstaw {
public:
    // Builds the statement from the column list. For example, table T with columns A and B gives
    // "INSERT INTO T (A, B) VALUES (?, ?)". A failed prepare throws with both the SQLite message
    // and the SQL text.
    Wstaw(sqlite3* db, const std::string& tabela, const std::vector<std::string>& kolumny)
        : db_(db) {
        std::string sql = "INSERT INTO " + tabela + " (";
        std::string znaki;
        for (size_t i = 0; i < kolumny.size(); ++i) {
            sql += (i ? ", " : "") + kolumny[i];
            znaki += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + znaki + ")";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db)) + ": " + sql);
    }
    // Finalizes the statement, so a Wstaw must not outlive the db handle it was built with.
    ~Wstaw() { sqlite3_finalize(st_); }
    // The binders pre-increment n_, so the first value goes to parameter 1, which is the first
    // index SQLite accepts. The calls must therefore follow the column order given to the
    // constructor.
    Wstaw& i(qint64 v) {
        sqlite3_bind_int64(st_, ++n_, v);
        return *this;
    }
    Wstaw& d(double v) {
        sqlite3_bind_double(st_, ++n_, v);
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because b is destroyed when
    // this method returns.
    Wstaw& t(const QString& v) {
        const QByteArray b = U(v);
        sqlite3_bind_text(st_, ++n_, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Wstaw& null() {
        sqlite3_bind_null(st_, ++n_);
        return *this;
    }
    // Chooses between the value and NULL. Any draws in the caller's argument list are consumed
    // either way.
    Wstaw& iLubNull(qint64 v, bool jest) { return jest ? i(v) : null(); }
    // Runs one row and then resets the statement, clears its bindings and rewinds n_ to 0, so the
    // next row binds from parameter 1 again. A constraint failure or other step error throws.
    void wykonaj() {
        if (sqlite3_step(st_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        n_ = 0;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    // Counts the values bound so far for the current row. It can span several chained statements
    // and is only rewound in wykonaj.
    int n_ = 0;
};

// Runs one or more SQL statements. The message is copied before sqlite3_free releases it, and "?"
// is used when SQLite gave no message.
void Exec(sqlite3* db, const char* sql) {
    char* blad = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &blad) != SQLITE_OK) {
        const std::string t = blad ? blad : "?";
        sqlite3_free(blad);
        throw std::runtime_error(t);
    }
}

// Draws nine digits, the first from 1..9, and appends the weighted sum mod 11 as the tenth digit.
// For digits 100000000 the sum is 6, giving "1000000006".
QString Nip(Losowe& r) {
    static const int wagi[] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    for (;;) {
        int c[10];
        int suma = 0;
        for (int k = 0; k < 9; ++k) {
            c[k] = r.od(k == 0 ? 1 : 0, 9);
            suma += c[k] * wagi[k];
        }
        // A remainder of 10 cannot be written as one digit, so the whole number is drawn again.
        // This makes the count of draws per call variable.
        if (suma % 11 == 10) continue;
        c[9] = suma % 11;
        QString s;
        for (int k = 0; k < 10; ++k) s += QChar(u'0' + c[k]);
        return s;
    }
}

// The city's two-character prefix plus three zero-padded digits, e.g. "00-007". Two draws are
// never made; one od call is used.
QString Kod(Losowe& r, const Miasto& m) {
    return QString::fromLatin1(m.kod) +
           QStringLiteral("-%1").arg(r.od(1, 999), 3, 10, QLatin1Char('0'));
}

// Four groups from four draws, e.g. "12 345 67 89". The ranges keep the groups at fixed digit
// counts.
QString Telefon(Losowe& r) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(r.od(12, 91))
        .arg(r.od(100, 999))
        .arg(r.od(10, 99))
        .arg(r.od(10, 99));
}

// Devices (version 38): kinds with their checklists, models, devices at the taxpayers' places
// with caretakers, warranty and inspection dates, and their inspections. Their own random
// stream, so the rest of the company does not depend on them.
void GenerujUrzadzenia(sqlite3* db, quint64 ziarno, const Rozmiary& r,
                       const std::vector<int>& podatnikMiejsca, int reparantow) {
    static const char* const rodzaje[] = {"Waga", "Drukarka etykiet", "Terminal płatniczy",
                                          "Czytnik kodów", "Szuflada kasowa", "Metkownica"};
    // Model ids run from 1 to kRodzajow * kModeliNaRodzaj, that is 1 to 30, and device rows draw
    // their model from that range.
    constexpr int kRodzajow = 6, kModeliNaRodzaj = 5;
    // A separate stream seeded from the same ziarno. Changing the draws here leaves every value
    // made by Generuj's own stream unchanged.
    Losowe los(ziarno ^ 0x5EED0DE5ULL);
    Wstaw rodzaj(db, "TRodzUrzadzen", {"ID", "Nazwa"});
    Wstaw cecha(db, "CechyPrzeglUrzadz", {"RodzajID", "Cecha", "Opis"});
    Wstaw model(db, "TModelUrzadzenia", {"ID", "RodzajID", "ProducentID", "SerwisID", "Nazwa"});
    for (int k = 1; k <= kRodzajow; ++k) {
        // Every kind gets the same four checklist items, each described as "Sprawdzić".
        rodzaj.i(k).t(QString::fromUtf8(rodzaje[k - 1])).wykonaj();
        for (const char* c : {"Stan obudowy", "Zasilanie", "Legalizacja", "Czyszczenie"})
            cecha.i(k).t(QString::fromUtf8(c)).t(QStringLiteral("Sprawdzić")).wykonaj();
        // Model id for kind k and number n is (k - 1) * 5 + n, so kind 2 model 3 is 8. The name is
        // the upper-cased first three letters of the kind plus n * 100, e.g. "WAG-100".
        for (int n = 1; n <= kModeliNaRodzaj; ++n)
            model.i((k - 1) * kModeliNaRodzaj + n)
                .i(k)
                .i(los.od(1, 8))
                .iLubNull(los.od(1, 8), los.szansa(70))
                .t(QStringLiteral("%1-%2").arg(QString::fromUtf8(rodzaje[k - 1]).left(3).toUpper())
                       .arg(n * 100))
                .wykonaj();
    }
    Wstaw u(db, "TUrzadzenia",
            {"ID", "ModelID", "Nazwa", "NrSeryjny", "FirmaID", "OddzialID", "OpiekunID",
             "DataSprzedazy", "OkresGwarancji", "DataKoncaGwarancji", "CoIlePrzeglad",
             "DataOstPrzeglad", "DataNastPrzegl", "IDSerwDoPrzegl", "TrybZawiadOPrzID", "NrGwar",
             "Status", "Uwagi"});
    Wstaw h(db, "HistPrzeglUrzadzen",
            {"UrzadzenieID", "DataWykonania", "DataNastepnego", "TrybWykonaniaID", "TrybNastID",
             "NaIleMiesiecy", "ReparantID", "NrFaktury"});
    // Slot 0 of podatnikMiejsca is unused, so the real place count is size - 1, and places are
    // drawn from 1..miejsc.
    const int miejsc = static_cast<int>(podatnikMiejsca.size()) - 1;
    for (int n = 1; n <= r.urzadzenia; ++n) {
        const int modelId = los.od(1, kRodzajow * kModeliNaRodzaj);
        const int miejsce = los.od(1, miejsc);
        // The sale ends at least 400 days before the range end, which leaves room for at least one
        // later date.
        const double sprzedaz = los.od(kDzienOd, kDzienDo - 400);
        const int gwarancja = los.szansa(50) ? 12 : 24;
        // 20% of devices have no inspection cycle (okres 0). The rest are inspected every 12 or 6
        // months.
        const int okres = los.szansa(20) ? 0 : (los.szansa(50) ? 12 : 6);
        const int tryb = los.od(1, 4);
        const int opiekun = los.od(1, reparantow);
        const bool zlikwidowane = los.szansa(8);
        // Inspections every `okres` months from the sale, up to the end of the range.
        double ostatni = 0;
        if (okres > 0) {
            // A month counts as 30.4 days. With sale 45000 and okres 12, rows fall on days 45364
            // and 45729, and the next step, 46094.4, passes kDzienDo, so the loop stops.
            for (double d = sprzedaz + okres * 30.4; d < kDzienDo; d += okres * 30.4) {
                h.i(n).d(std::floor(d)).d(std::floor(d + okres * 30.4)).i(tryb).i(tryb).i(okres)
                    .i(opiekun).t(QStringLiteral("FV/%1/%2").arg(n).arg(static_cast<int>(d)))
                    .wykonaj();
                // Holds the last inspection day, e.g. 45729 in the trace above. It stays 0 when
                // okres is 0 and no row was written.
                ostatni = std::floor(d);
            }
        }
        // The device name is the kind of its model, since (modelId - 1) / 5 gives the kind index.
        // FirmaID is the taxpayer that owns the drawn place.
        u.i(n).i(modelId).t(QString::fromUtf8(rodzaje[(modelId - 1) / kModeliNaRodzaj]))
            .t(QStringLiteral("U%1").arg(n, 6, 10, QLatin1Char('0')))
            .i(podatnikMiejsca[static_cast<size_t>(miejsce)]).i(miejsce).i(opiekun)
            .d(sprzedaz).i(gwarancja).d(std::floor(sprzedaz + gwarancja * 30.4));
        // The row is bound over several statements because later columns depend on ostatni. n_
        // keeps counting until wykonaj.
        u.i(okres);
        if (ostatni > 0) u.d(ostatni); else u.null();
        // A liquidated device gets a random day in the next-inspection column. Otherwise that
        // column is one period after the last inspection (46093 in the trace), or NULL when there
        // was none.
        if (zlikwidowane)
            u.d(los.od(static_cast<int>(sprzedaz) + 30, kDzienDo));
        else if (ostatni > 0)
            u.d(std::floor(ostatni + okres * 30.4));
        else
            u.null();
        u.i(opiekun).i(tryb).t(QStringLiteral("G%1").arg(los.od(10000, 99999)))
            .i(zlikwidowane ? 2 : 1);
        if (los.szansa(30)) u.t(QStringLiteral("Klient prosi o kontakt, telefon w biurze")); else u.null();
        u.wykonaj();
    }
}

}  // namespace

// Builds the whole company in one transaction. Every block draws from los in a fixed order, so
// inserting or reordering a draw changes all the rows after it for the same seed.
void Generuj(sqlite3* db, int wersja, quint64 ziarno, const Rozmiary& r) {
    // At version 38 and above, several tables get extra columns and extra tables are filled. Below
    // 38, only the older column sets are written.
    const bool v38 = wersja >= 38;
    Losowe los(ziarno);
    // Only the matching COMMIT at the end makes the rows permanent. Every insert in between
    // belongs to this one transaction.
    Exec(db, "BEGIN");

    // Manufacturers and their models.
    {
        Wstaw p(db, "Producent",
                v38 ? std::vector<std::string>{"Id", "KodProducenta", "Nazwa", "Miasto",
                                               "SzablEksportuID", "GlSerwisKas"}
                    : std::vector<std::string>{"Id", "KodProducenta", "Nazwa", "Miasto"});
        Wstaw m(
            db, "kasy_typ",
            v38 ? std::vector<std::string>{"ID", "Nazwa", "Prefix", "ProducentID", "NrDecyzji",
                                           "IloscRaportow"}
                : std::vector<std::string>{"ID", "Nazwa", "Prefix", "ProducentID", "NrDecyzji"});
        // Model ids run continuously from 1 to 40, five per manufacturer in table order. A
        // register's model is therefore (producer - 1) * 5 + 1..5.
        int idModelu = 1;
        for (int k = 0; k < 8; ++k) {
            const Producent& pr = kProducenci[k];
            p.i(k + 1)
                .t(QString::fromUtf8(pr.kod))
                .t(QString::fromUtf8(pr.nazwa))
                .t(QString::fromUtf8(los.z(kMiasta).nazwa));
            // At version 38 the manufacturer's format goes into SzablEksportuID, and GlSerwisKas
            // is always 1.
            if (v38) p.i(pr.format).i(1);
            p.wykonaj();
            for (const char* model : pr.modele) {
                m.i(idModelu++)
                    .t(QString::fromUtf8(model))
                    .t(QString::fromLatin1(pr.prefiks))
                    .i(k + 1)
                    .t(QStringLiteral("PT3-%1/%2").arg(los.od(100, 999)).arg(los.od(2005, 2020)));
                // IloscRaportow is the same constant for every model.
                if (v38) m.i(1830);
                m.wykonaj();
            }
        }
    }
    // Technicians and their ID cards.
    const int reparantow = 25;
    {
        Wstaw t(db, "Reparanci", {"ID", "Imie", "Nazwisko"});
        Wstaw l(db, "Legitymacje",
                {"IDOsoby", "IDProducenta", "NrLegitymacji", "DataOtrzym", "DataWygasn"});
        for (int k = 1; k <= reparantow; ++k) {
            t.i(k)
                .t(QString::fromUtf8(los.z(kImiona)))
                .t(QString::fromUtf8(los.z(kNazwiska)))
                .wykonaj();
            // Each technician gets a card for each of the eight manufacturers with 60% chance. The
            // card number is the manufacturer code's first three letters plus k * 100 + p, e.g.
            // technician 3 with manufacturer 2 gives "POS/302".
            for (int p = 1; p <= 8; ++p)
                if (los.szansa(60)) {
                    const int od = los.od(kDzienOd, kDzienDo - 1000);
                    // The card starts at least 1000 days before the range end and expires 1825
                    // days after it starts.
                    l.i(k)
                        .i(p)
                        .t(QStringLiteral("%1/%2")
                               .arg(QString::fromUtf8(kProducenci[p - 1].kod).left(3))
                               .arg(k * 100 + p))
                        .d(od)
                        .d(od + 1825)
                        .wykonaj();
                }
        }
    }
    // Tax offices (the shipped ones; those of users come above 357), in place of the list the
    // empty database carries, so that every run makes the same company.
    const int urzedow = 357;  // the offices shipped with the program
    // Empties the office list before inserting, so repeated runs do not collide on Id. It also
    // keeps the office set independent of what the database held.
    Exec(db, "DELETE FROM us");
    {
        Wstaw u(
            db, "us",
            {"Id", "Kod", "Nazwa", "Ulica", "NrDomu", "KodPocztowy", "Miejscowosc", "Telefon1"});
        for (int k = 1; k <= urzedow; ++k) {
            // Cities cycle through the table by index, so office 1 is in Kraków, office 57 in
            // Warszawa and office 58 in Kraków again. Office codes run from 1001 upward.
            const Miasto& m = kMiasta[k % (sizeof(kMiasta) / sizeof(kMiasta[0]))];
            u.i(k)
                .t(QStringLiteral("%1").arg(1000 + k))
                .t(QStringLiteral("Urząd Skarbowy w %1 nr %2")
                       .arg(QString::fromUtf8(m.nazwa))
                       .arg(k))
                .t(QString::fromUtf8(los.z(kUlice)))
                .t(QString::number(los.od(1, 120)))
                .t(Kod(los, m))
                .t(QString::fromUtf8(m.nazwa))
                .t(Telefon(los))
                .wykonaj();
        }
    }
    // Taxpayers and their installation places.
    std::vector<int> miastoPodatnika(r.podatnicy + 1);
    // Index 0 is unused in both vectors, so ids can be used directly as indexes.
    std::vector<int> podatnikMiejsca(r.miejsca + 1);
    {
        Wstaw f(
            db, "TFirmy",
            {"Id", "Kodfirmy", "NazwaFirmy", "Ulica", "NrDomu", "NrLokalu", "KodPocztowy", "Miasto",
             "Poczta", "Telefon1", "Email", "WojewodztwoID", "Nip", "UrzadSkarbowyID"});
        for (int k = 1; k <= r.podatnicy; ++k) {
            // Stores the city index so that the taxpayer's places can reuse that city later.
            const int mi = static_cast<int>(los.next() % (sizeof(kMiasta) / sizeof(kMiasta[0])));
            const Miasto& m = kMiasta[mi];
            miastoPodatnika[k] = mi;
            const QString nazwisko = QString::fromUtf8(los.z(kNazwiska));
            f.i(k)
                .t(QStringLiteral("F%1").arg(k, 6, 10, QLatin1Char('0')))
                .t(QString::fromUtf8(los.z(kRodzajeFirm)) + QLatin1Char(' ') + nazwisko +
                   QString::fromUtf8(los.z(kFormy)))
                .t(QString::fromUtf8(los.z(kUlice)))
                .t(QString::number(los.od(1, 150)));
            // The flat number is present with 30% chance; otherwise NrLokalu is bound as NULL to
            // keep the positions aligned.
            if (los.szansa(30))
                f.t(QString::number(los.od(1, 60)));
            else
                f.null();
            f.t(Kod(los, m))
                .t(QString::fromUtf8(m.nazwa))
                .t(QString::fromUtf8(m.nazwa))
                .t(Telefon(los))
                .t(QStringLiteral("biuro%1@example.pl").arg(k))
                .i(m.wojewodztwo)
                .t(Nip(los))
                .i(los.od(1, urzedow))
                .wykonaj();
        }
        std::vector<std::string> kol{"Id",     "KodMInst",      "FirmaID",     "Nazwa",
                                     "Ulica",  "NrDomu",        "KodPocztowy", "Miasto",
                                     "Poczta", "WojewodztwoID", "Telefon1"};
        if (v38) kol.insert(kol.end(), {"DniWTygodniu", "tMInstBranza"});
        Wstaw mi(db, "TMInstal", kol);
        for (int k = 1; k <= r.miejsca; ++k) {
            // The first r.podatnicy places map one to one onto taxpayers, so every taxpayer gets a
            // place when miejsca ≥ podatnicy. Any further places go to random taxpayers.
            const int p = k <= r.podatnicy ? k : los.od(1, r.podatnicy);
            podatnikMiejsca[k] = p;
            // 80% of places are in the owner's city. The other draw happens only in the remaining
            // case, so the number of draws per place varies.
            const Miasto& m = los.szansa(80) ? kMiasta[miastoPodatnika[p]] : los.z(kMiasta);
            mi.i(k)
                .t(QStringLiteral("M%1").arg(k))
                .i(p)
                .t(QString::fromUtf8(los.z(kRodzajeFirm)) + QStringLiteral(" nr %1").arg(k % 7 + 1))
                .t(QString::fromUtf8(los.z(kUlice)))
                .t(QString::number(los.od(1, 150)))
                .t(Kod(los, m))
                .t(QString::fromUtf8(m.nazwa))
                .t(QString::fromUtf8(m.nazwa))
                .i(m.wojewodztwo)
                .t(Telefon(los));
            if (v38) mi.i(los.od(5, 7)).t(QStringLiteral("SKLEPY SPOŻYWCZE"));
            mi.wykonaj();
        }
    }
    // Registers.
    struct Kasa {
        int producent, model, podatnik, reparant;
        QString nrUn, nrSer;
        double fisk;
        int okres = 0;
    };
    // Slot 0 is unused. The stored numbers and dates are reused by register technicians,
    // inspections and orders.
    std::vector<Kasa> kasy(r.kasy + 1);
    {
        std::vector<std::string> kol{"Id",
                                     "NrUnikatowy",
                                     "NrSeryjny",
                                     "ProducentID",
                                     "RodzajKasyID",
                                     "PodatnikID",
                                     "MInstalacjiID",
                                     "DataSprzedazy",
                                     "DataFiskalizacji",
                                     "DataOstPrzegladu",
                                     "DataNastPrzegladu",
                                     "IReparantID",
                                     "IIReparantID",
                                     "TrybZawiadOPrzID",
                                     "CoIlePrzeglad",
                                     "Status",
                                     "DataKoncaGw",
                                     "NrGwar",
                                     "Uwagi"};
        if (v38)
            kol.insert(kol.end(), {"NrEwidencyjny", "DataLikwidacji", "IloscRap", "IloscRapNaDobe",
                                   "tKasyDataInstal", "tKasyGodzInstal", "kWersja"});
        Wstaw k(db, "kasy", kol);
        for (int n = 1; n <= r.kasy; ++n) {
            Kasa& ka = kasy[n];
            ka.producent = los.od(1, 8);
            // Matches the model numbering above: producer 2 with draw 4 gives model 9, one of that
            // manufacturer's five models.
            ka.model = (ka.producent - 1) * 5 + los.od(1, 5);
            const int miejsce = los.od(1, r.miejsca);
            // The taxpayer comes from the drawn place, so a register's PodatnikID and
            // MInstalacjiID always agree.
            ka.podatnik = podatnikMiejsca[miejsce];
            ka.reparant = los.od(1, reparantow);
            // Prefix plus the zero-padded register id, e.g. "ABD00000012" for register 12 from the
            // second manufacturer. The id makes it unique.
            ka.nrUn = QString::fromLatin1(kProducenci[ka.producent - 1].prefiks) +
                      QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
            ka.nrSer = QStringLiteral("S%1").arg(los.next() % 100000000, 8, 10, QLatin1Char('0'));
            const int sprzedaz = los.od(kDzienOd, kDzienDo - 60);
            ka.fisk = sprzedaz + los.od(0, 30);
            const int okres = los.szansa(70) ? 24 : 12;
            ka.okres = okres;
            // The last inspection falls 0 to 700 days after fiscalization and is capped at
            // kDzienDo. The next inspection is okres months later, counted at 30.44 days each and
            // floored.
            const double ost = std::min<double>(ka.fisk + los.od(0, 700), kDzienDo);
            const bool zlikwidowana = los.szansa(8);
            k.i(n)
                .t(ka.nrUn)
                .t(ka.nrSer)
                .i(ka.producent)
                .i(ka.model)
                .i(ka.podatnik)
                .i(miejsce)
                .d(sprzedaz)
                .d(ka.fisk)
                .d(ost)
                .d(std::floor(ost + okres * 30.44))
                .i(ka.reparant)
                .iLubNull(los.od(1, reparantow), los.szansa(40))
                .i(los.od(1, 4))
                .i(okres)
                .i(zlikwidowana ? 2 : 1)
                .d(sprzedaz + 730)
                .t(QStringLiteral("G%1").arg(n));
            if (los.szansa(10))
                k.t(QStringLiteral("Kasa w zapleczu"));
            else
                k.null();
            if (v38) {
                k.t(QStringLiteral("%1/%2").arg(los.od(1, 999)).arg(n));
                if (zlikwidowana)
                    k.d(std::min<double>(ost + 200, kDzienDo));
                else
                    k.null();
                // Binds IloscRap in 0..1800, IloscRapNaDobe 1, and the install date equal to the
                // fiscalization day. The install time is an hour from 8 to 16 as a fraction of a
                // day, e.g. 12 gives 0.5, and kWersja is 1.
                k.i(los.od(0, 1800)).i(1).d(ka.fisk).d(los.od(8, 16) / 24.0).i(1);
            }
            k.wykonaj();
        }
    }
    if (v38) {
        // Technicians of registers.
        Wstaw s(db, "sks_SerwKas",
                {"sksKasaID", "sksReparantID", "sksImie", "sksNazwisko", "sksDataPrzydzielenia",
                 "sksKierID", "sksKierImieNazwisko"});
        // One technician row per register, assigned on the fiscalization day.
        for (int n = 1; n <= r.kasy; ++n)
            s.i(n)
                .i(kasy[n].reparant)
                .t(QStringLiteral("Jan"))
                .t(QStringLiteral("Serwisant"))
                .d(kasy[n].fisk)
                .i(1)
                .t(QStringLiteral("Kierownik Serwisu"))
                .wykonaj();
        // Inspections.
        Wstaw h(db, "HistPrzegladow",
                {"KasaID", "DataWykonania", "DataNastepnego", "NaIleMiesiecy", "ReparantID",
                 "TrybWykonaniaID", "tHistPrzeglRodzaj", "tHistPrzeglStanKasy", "hpNrUnikatowy",
                 "hpNrSeryjny", "hpDtFiskalizacji", "hpReparant"});
        // Draws a random register for each inspection, so a register may get several rows or none.
        // The UPDATE after this loop then copies each register's newest inspection onto its card,
        // and registers without inspections keep their generated dates.
        for (int n = 0; n < r.przeglady; ++n) {
            const int ka = los.od(1, r.kasy);
            // The inspection falls 1 to 3000 days after fiscalization and is capped at kDzienDo.
            const double data = std::min<double>(kasy[ka].fisk + los.od(1, 3000), kDzienDo);
            h.i(ka)
                .d(data)
                .d(db::DodajDoDaty(QStringLiteral("m"), kasy[ka].okres, data))
                .i(kasy[ka].okres)
                .i(kasy[ka].reparant)
                .i(los.od(1, 3))
                .i(los.szansa(90) ? 0 : los.od(1, 2))
                .t(los.szansa(95) ? QStringLiteral("Urządzenie działa prawidłowo")
                                  : QStringLiteral("Wymaga naprawy"))
                .t(kasy[ka].nrUn)
                .t(kasy[ka].nrSer)
                .d(kasy[ka].fisk)
                .t(QStringLiteral("Jan Serwisant"))
                .wykonaj();
        }
        // The next inspection under the register's notification mode; the card of a register
        // with inspections is that of its newest one (by date, then by key), as recording an
        // inspection leaves it.
        Exec(db,
             "UPDATE HistPrzegladow SET TrybNastID = (SELECT TrybZawiadOPrzID FROM kasy "
             "WHERE kasy.Id = HistPrzegladow.KasaID);"
             "UPDATE kasy SET DataOstPrzegladu = n.DataWykonania, DataNastPrzegladu = "
             "n.DataNastepnego, CoIlePrzeglad = n.NaIleMiesiecy, TrybZawiadOPrzID = n.TrybNastID "
             "FROM (SELECT KasaID, DataWykonania, DataNastepnego, NaIleMiesiecy, TrybNastID, "
             "row_number() OVER (PARTITION BY KasaID ORDER BY coalesce(DataWykonania, 0) DESC, "
             "IDHistPrzegladow DESC) AS nr FROM HistPrzegladow) AS n "
             "WHERE n.nr = 1 AND kasy.Id = n.KasaID");
        // Goods and services.
        Wstaw t(db, "TTowary",
                {"IDTowaru", "Typ", "KodTowaru", "Nazwa", "Jednostka", "CenaSprzedazy", "VatID"});
        // Makes 300 goods whose Typ alternates between 1 and 0. Prices run from 5.00 to 900.00 and
        // every item has VatID 8.
        for (int n = 1; n <= 300; ++n)
            t.i(n)
                .i(n % 2)
                .t(QStringLiteral("T%1").arg(n, 5, 10, QLatin1Char('0')))
                .t(QString::fromUtf8(kTowary[n % 15]) + QStringLiteral(" %1").arg(n))
                .t(QStringLiteral("szt."))
                .d(los.od(500, 90000) / 100.0)
                .i(8)
                .wykonaj();
        // Runs before the orders so that device ids 1..r.urzadzenia exist when orders refer to
        // them. It uses its own stream, so it leaves los untouched.
        GenerujUrzadzenia(db, ziarno, r, podatnikMiejsca, reparantow);
    }
    // Orders (5% of devices at version 38) and their items.
    {
        std::vector<std::string> kol{"Id",          "nr",          "Rok",          "Status",
                                     "DataPrzZlec", "CzasPrzZlec", "DataRozPZlec", "CzasRozpZlec",
                                     "DatZakZlec",  "CzasZakZlec", "PodatnikID",   "KasaID",
                                     "ReparantID",  "Opis",        "Diagnoza"};
        if (v38)
            kol.insert(kol.end(), {"newID", "WartoscZlecNetto", "WartoscZlecBrutto", "Specjalne",
                                   "zlNrUnikatowy", "zlNrSeryjny", "zlReparant"});
        Wstaw z(db, "zlec_kasy", kol);
        // Order items and their totals exist only at version 38. pozycja and suma stay empty below
        // it and are only used under v38.
        std::unique_ptr<Wstaw> pozycja;
        if (v38)
            pozycja = std::make_unique<Wstaw>(
                db, "PozDZlec",
                std::vector<std::string>{"IDZlecenia", "newIDZlecenia", "IDTowaru", "KodTowaru",
                                         "Towar", "CenaNetto", "Upust", "Ilosc", "Jm", "VAT",
                                         "VATID", "DataWpisania"});
        sqlite3_stmt* suma = nullptr;
        if (v38)
            sqlite3_prepare_v2(
                db, "UPDATE zlec_kasy SET WartoscZlecNetto = ?, WartoscZlecBrutto = ? WHERE Id = ?",
                -1, &suma, nullptr);
        // Per-year order counters indexed by rok - 2010. The nr column therefore restarts at 1 in
        // each year.
        std::vector<int> numery(30, 0);
        // Integer division spreads r.pozycje evenly across orders, e.g. 1000 items over 300 orders
        // gives 3 per order, with at least one.
        const int pozycjiNaZlecenie = std::max(1, r.pozycje / r.zlecenia);
        for (int n = 1; n <= r.zlecenia; ++n) {
            const bool urzadzenie = v38 && los.szansa(5);
            // An order is a device order only at version 38, with 5% chance. ka is then a device
            // id instead of a register id.
            const int ka = urzadzenie ? los.od(1, r.urzadzenia) : los.od(1, r.kasy);
            const double przyj = los.od(kDzienOd, kDzienDo - 10);
            // Years are approximated as 365.25 days from kDzienOd, e.g. kDzienOd + 400 gives 2011.
            const int rok = 2010 + static_cast<int>((przyj - kDzienOd) / 365.25);
            const bool zakonczone = los.szansa(85);
            // Status adds 2 for a device order and 1 for a finished one, so it ranges over 0..3.
            const int status = (urzadzenie ? 2 : 0) + (zakonczone ? 1 : 0);
            z.i(n)
                .i(++numery[static_cast<size_t>(rok - 2010)])
                .i(rok)
                .i(status)
                .d(przyj)
                .d(los.od(8, 17) / 24.0)
                .d(przyj + 1)
                .d(0.375);
            if (zakonczone)
                z.d(przyj + los.od(1, 10)).d(0.6);
            else
                z.null().null();
            z.i(urzadzenie ? los.od(1, r.podatnicy) : kasy[ka].podatnik)
                .i(ka)
                .i(urzadzenie ? los.od(1, reparantow) : kasy[ka].reparant)
                .t(QString::fromUtf8(los.z(kOpisyZlecen)))
                .t(QStringLiteral("Diagnoza serwisu"));
            if (v38) {
                // newID is 100000000 + n, which the items repeat in newIDZlecenia. Both totals
                // start at 0 and are overwritten once the items are known.
                z.i(100000000 + n).d(0).d(0).i(0);
                if (urzadzenie)
                    z.null().null().null();
                else
                    z.t(kasy[ka].nrUn).t(kasy[ka].nrSer).t(QStringLiteral("Jan Serwisant"));
            }
            z.wykonaj();
            if (v38) {
                double netto = 0;
                // Sums the net value as the items are written. The prices here are drawn
                // separately from the catalogue prices in TTowary.
                for (int k = 0; k < pozycjiNaZlecenie; ++k) {
                    const int towar = los.od(1, 300);
                    const double cena = los.od(500, 50000) / 100.0;
                    const int ilosc = los.od(1, 3);
                    netto += cena * ilosc;
                    pozycja->i(n)
                        .i(100000000 + n)
                        .i(towar)
                        .t(QStringLiteral("T%1").arg(towar, 5, 10, QLatin1Char('0')))
                        .t(QString::fromUtf8(kTowary[towar % 15]))
                        .d(cena)
                        .d(0)
                        .d(ilosc)
                        .t(QStringLiteral("szt."))
                        .d(23)
                        .i(8)
                        .d(przyj)
                        .wykonaj();
                }
                // Rounds the net total to cents, then takes gross as net × 1.23 rounded to cents.
                // For 12.50 × 2 + 7.30 the net is 32.30 and the gross is 3973 / 100 = 39.73.
                netto = qRound64(netto * 100) / 100.0;
                sqlite3_bind_double(suma, 1, netto);
                sqlite3_bind_double(suma, 2, qRound64(netto * 123) / 100.0);
                sqlite3_bind_int64(suma, 3, n);
                if (sqlite3_step(suma) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
                sqlite3_reset(suma);
            }
        }
        // sqlite3_finalize accepts a null statement, which covers versions below 38.
        sqlite3_finalize(suma);
    }
    // Ends the transaction opened at the start, so all tables become visible together.
    Exec(db, "COMMIT");
}

}  // namespace rpr::gen
