#include "OknaNaFirmie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "Generator.h"
#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/Uprawnienia.h"
#include "core/Urzadzenia.h"
#include "core/db/Connection.h"
#include "core/upgrade/Aktualizacja.h"
#include "programs/OknaWspolne.h"
#include "shell/GlowneForm.h"
#include "shell/OknaStartowe.h"
#include "shell/WindowRegistry.h"
#include "shell/start/Start.h"

namespace rpr::test {

void OknaNaFirmieBaza::SetUp() {
    const bool zave = this->zave();
    const Edycja& edycja = zave ? Edycja::Zave() : Edycja::Standard();
    ui.teraz = QDateTime(QDate(2025, 11, 14), QTime(10, 30));
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));  // as the program does
    qputenv("HOME", QFile::encodeName(env.sciezka()));
    UstawEdycje(edycja);
    if (zave) urzadzenia = std::make_unique<FunkcjaUrzadzenZave>();
    ZarejestrujUrzadzenia(urzadzenia.get());
    ZarejestrujOknaPowloki();
    ZarejestrujOknaStartowe();
    ZarejestrujOknaWspolne();
    InicjujWartosciProcesu(edycja, FolderProgramowTestu());
    // The default data folder with the shipped databases, the main one filled with a small
    // generated company.
    ASSERT_TRUE(QDir().mkpath(FolderDanychDomyslny));
    for (const char* plik : {"reparant.mdb", "numery.mdb"}) {
        const QString cel = FolderDanychDomyslny + QString::fromLatin1(plik);
        ASSERT_TRUE(QFile::copy(FolderProgramowTestu() + QStringLiteral("/Dane/") + QString::fromLatin1(plik), cel));
        QFile::setPermissions(cel, QFile::ReadOwner | QFile::WriteOwner);
    }
    {
        db::Connection c;
        c.open(FolderDanychDomyslny + QStringLiteral("reparant.mdb"));
        gen::Generuj(c.handle(), kWymaganaWersjaBazy, 20260316, gen::Rozmiary::wSkali(0.005));
    }
    PrawaUzytkownika = {true, true, true, true, true, true, true};
    ASSERT_TRUE(UtworzModulyStartowe(edycja, QStringLiteral("rpr-okna-%1").arg(QCoreApplication::applicationPid())));
}

TGlowneForm* OknaNaFirmieBaza::pokazGlowneOkno(int szerokoscEkranu) {
    TGlowneForm::Opcje opcje;
    opcje.szerokoscEkranu = szerokoscEkranu;
    opcje.sprawdzajWersje = false;
    auto* glowne = new TGlowneForm(opcje);
    GlowneForm = glowne;
    UstawGlowneOkno(glowne);
    glowne->show();
    QCoreApplication::processEvents();
    return glowne;
}

void OknaNaFirmieBaza::TearDown() {
    ZwolnijModulyStartowe();
    ZwolnijReszte();
    PrawaUzytkownika = {};
    ZarejestrujUrzadzenia(nullptr);
    urzadzenia.reset();
    UstawEdycje(Edycja::Zave());
    qputenv("HOME", dom);
    QLocale::setDefault(jezyk);
}

}  // namespace rpr::test
