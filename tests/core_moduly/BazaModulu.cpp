#include "BazaModulu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "BazaTestowa.h"
#include "core/FunkcjeBazy.h"
#include "core/Globalne.h"
#include "core/Szyfr.h"
#include "core/Uprawnienia.h"
#include "core/upgrade/Aktualizacja.h"
#include "support/TestEnv.h"

namespace rpr::test {

namespace {

QString Czytaj(const QString& nazwa) {
    QFile f(QDir(FolderDanychTestu()).filePath(nazwa));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "Cannot read " << nazwa.toStdString();
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

struct Kolumna {
    const char* tabela;
    const char* nazwa;
    const char* typ;
};

// Columns of the later versions that the datasets read.
const Kolumna kKolumny[] = {
    {"us", "tUsNaczelnik", "TEXT(100)"},
    {"us", "tUsKod_US", "TEXT(5)"},
    {"us", "tUsEmail", "TEXT(100)"},
    {"TFirmy", "tFirmyKod_US", "TEXT(5)"},
    {"tHistMI", "tHistMIDoKS", "BOOLEAN NOT NULL DEFAULT 0"},
    {"tHistMI", "tHistMINotaKS", "TEXT(255)"},
    {"WymModulow", "tWymModuluDoKS", "BOOLEAN NOT NULL DEFAULT 0"},
    {"WymModulow", "tWymModuluNotaKS", "TEXT(255)"},
    {"HistPrzegladow", "tHistPrzeglRodzaj", "INTEGER DEFAULT 0"},
    {"HistPrzegladow", "tHistPrzeglStanKasy", "TEXT(255)"},
    {"TMInstal", "tMInstBranza", "TEXT(40)"},
    {"zlec_kasy", "tKSListaNaprNov", "TEXT(150)"},
    {"zlec_kasy", "tKSListaWymNov", "TEXT(150)"},
    {"zlec_kasy", "tKSListaKonsNov", "TEXT(150)"},
    {"zlec_kasy", "tKSNrStrony", "INTEGER"},
    {"Producent", "SzablEksportuID", "INTEGER"},
    {"Producent", "GlSerwisKas", "BOOLEAN NOT NULL DEFAULT 0"},
    {"kasy", "tKasyDataInstal", "DATETIME"},
    {"kasy", "tKasyGodzInstal", "DATETIME"},
    {"kasy", "tKasyDataWpisu2RprGl", "DATETIME"},
    {"TSerwisy", "tSerwisPartnerID", "TEXT(10)"},
    {"kasy", "tKasyStanLicznInst", "INTEGER"},
    {"kasy_typ", "PrefixNrSer", "TEXT(10)"},
    {"kasy_typ", "SufixNrSer", "TEXT(10)"},
    {"kasy_typ", "DataWydania", "DATETIME"},
    {"kasy_typ", "DataWygasniecia", "DATETIME"},
    {"TSerwisy", "APIHashDatecs", "TEXT(60)"},
    {"TSerwisy", "APIUserDatecs", "TEXT(60)"},
    {"TSerwisy", "APIPassDatecs", "TEXT(60)"},
    {"TSerwisy", "APIURLDatecs", "TEXT(255)"},
    {"Producent", "RZSAPIKey", "TEXT(60)"},
    {"Producent", "RZSAPIUser", "TEXT(60)"},
    {"Producent", "RZSAPIPass", "TEXT(60)"},
    {"Producent", "RZSAPIUrl", "TEXT(60)"},
    {"Producent", "PartnerID", "TEXT(10)"},
    {"zlec_kasy", "tLiczParag", "INTEGER"},
    {"zlec_kasy", "tLiczRaport", "INTEGER"},
    {"HistPrzegladow", "hpRprLegitymacja", "TEXT(60)"},
    {"HistPrzegladow", "hpReparant", "TEXT(150)"},
    {"HistPrzegladow", "hpNrUnikatowy", "TEXT(15)"},
    {"HistPrzegladow", "hpNrSeryjny", "TEXT(30)"},
    {"HistPrzegladow", "hpNrEwidencyjny", "TEXT(30)"},
    {"HistPrzegladow", "hpDtSprzedazy", "DATETIME"},
    {"HistPrzegladow", "hpDtFiskalizacji", "DATETIME"},
    {"zlec_kasy", "zlRprLegitymacja", "TEXT(60)"},
    {"zlec_kasy", "zlReparant", "TEXT(150)"},
    {"zlec_kasy", "zlNrUnikatowy", "TEXT(15)"},
    {"zlec_kasy", "zlNrSeryjny", "TEXT(30)"},
    {"zlec_kasy", "zlNrEwidencyjny", "TEXT(30)"},
    {"zlec_kasy", "zlDtSprzedazy", "DATETIME"},
    {"zlec_kasy", "zlDtFiskalizacji", "DATETIME"},
    {"kasy", "kSposobUzytkowania", "TEXT(255)"},
    {"kasy", "kWersja", "INTEGER"},
    {"kasy", "kPotwCalosciPlomb", "TEXT(255)"},
    {"kasy", "kWlascicielKasy", "TEXT(255)"},
    {"TSerwisy", "sKierSerwisuID", "INTEGER"},
    {"TFirmy", "fWlasciciel", "TEXT(255)"},
    {"users", "CanSQL", "BOOLEAN NOT NULL DEFAULT 0"},
};

void DokonczSchemat(db::Connection& c) {
    for (const Kolumna& k : kKolumny) {
        const QString tabela = QString::fromLatin1(k.tabela), nazwa = QString::fromLatin1(k.nazwa);
        if (!c.columnExists(tabela, nazwa))
            c.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                          .arg(tabela, nazwa, QString::fromLatin1(k.typ)));
    }
    c.executeScript(Czytaj(QStringLiteral("reszta_schematu.sql")));
    if (!c.tableExists(QStringLiteral("sSerwisy"))) {
        QStringList kolumny;
        for (const QString& k : c.columnNames(QStringLiteral("TSerwisy"))) {
            if (k == QLatin1String("Id") || k.startsWith(QLatin1String("sKier")))
                kolumny << k;
            else
                kolumny << QStringLiteral("%1 AS s%1").arg(k);
        }
        c.execute(QStringLiteral("CREATE VIEW sSerwisy AS SELECT %1 FROM TSerwisy")
                      .arg(kolumny.join(QStringLiteral(", "))));
    }
    c.execute(QStringLiteral("UPDATE Wersje SET Wersja = :w"),
              db::Params{{QStringLiteral("w"), kWymaganaWersjaBazy}});
}

struct Wzorzec {
    QTemporaryDir dir;
    QString plik;
    Wzorzec() : plik(dir.filePath(QStringLiteral("wzorzec.mdb"))) {
        UtworzBazeV1(plik);
        TdmAktualizacje a;
        Otworz(a, plik);
        DoWersji(a, 23);
        db::Connection& c = a.Con();
        DokonczSchemat(c);
        c.executeScript(Czytaj(QStringLiteral("wiersze_modulu.sql")));
        c.execute(
            QStringLiteral(
                "INSERT INTO users (ID, Login, Password, Admin, CanInsert, CanEdit, CanDelete, "
                "CanPrint, CanEditPrn, CanSQL) VALUES (2, :login, NULL, 0, 1, 1, 0, 1, 0, 1)"),
            db::Params{{QStringLiteral("login"), Zaszyfruj(QStringLiteral("Ala"))}});
        c.close();
    }
};

}  // namespace

QString KopiaBazyModulu(const QString& folder, const QString& nazwa) {
    static Wzorzec wzorzec;
    const QString cel = QDir(folder).filePath(nazwa);
    QFile::remove(cel);
    if (!QFile::copy(wzorzec.plik, cel)) ADD_FAILURE() << "Cannot copy the test database";
    QFile::setPermissions(cel, QFile::ReadOwner | QFile::WriteOwner);
    return cel;
}

SciezkiTestowe::SciezkiTestowe() {
    poprzednie_ = UstawSciezki(this);
}
SciezkiTestowe::~SciezkiTestowe() {
    UstawSciezki(poprzednie_);
}

bool SciezkiTestowe::PokazModalnie() {
    ++pokazan;
    if (poOknie.empty()) {
        ADD_FAILURE() << "No scripted answer for the paths window";
        return false;
    }
    const auto odp = poOknie.front();
    poOknie.pop_front();
    if (!odp) return false;
    plikBazy = *odp;
    return true;
}

StartTestowy::StartTestowy() {
    ResetujZakonczenie();
    StartPrzerwany = false;
    UstawPosuwanieWinietki([this] { ++posuniec; });
    UstawZamykanieWinietki([this] { ++zamkniecWinietki; });
}

StartTestowy::~StartTestowy() {
    UstawPosuwanieWinietki(nullptr);
    UstawZamykanieWinietki(nullptr);
    ResetujZakonczenie();
    StartPrzerwany = false;
}

ModulBazyTest::ModulBazyTest() {
    plik = KopiaBazyModulu(dir.path());
    sciezki.plikBazy = plik;
    PrawaUzytkownika = {};
    NipSerwisu.clear();
}

ModulBazyTest::~ModulBazyTest() {
    PrawaUzytkownika = {};
}

std::unique_ptr<TModul_bazy> ModulBazyTest::utworzModul() {
    return std::make_unique<TModul_bazy>();
}

db::Connection& ModulBazyTest::inne() {
    if (!inne_) {
        inne_ = std::make_unique<db::Connection>();
        inne_->open(plik);
    }
    return *inne_;
}

}  // namespace rpr::test
