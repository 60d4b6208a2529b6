/*
 * Shared helpers for the printout tests. They build a one-band list template in memory and write
 * it to disk, and define a test window whose data preparation can be made to fail or throw. The
 * fixture creates the data module and the paths form and points the paths form at a temporary
 * templates folder. It also installs display hooks that record each dialog shown and count
 * previews. The destructor releases the report module and puts back the previous hooks before
 * deleting what the constructor created.
 */
#include "Wydruki.h"

#include <QDir>
#include <QLineEdit>

#include "printouts/engine/TemplateXml.h"

namespace rpr::test {

namespace {
// The module's test database comes with the main data module's tests.
struct DaneModulu {
    // As a static object this runs before any test, so the module finds its test database through
    // RPR_TEST_DATA.
    DaneModulu() { qputenv("RPR_TEST_DATA", QByteArray(RPR_DANE_MODULU)); }
} daneModulu;
}  // namespace

// Builds one page holding one data band bound to `zrodlo`, with one 150 x 6 text object showing
// `tekst`.
report::Template WzorzecListy(const QString& zrodlo, const QString& tekst) {
    report::Template t;
    report::Page p;
    report::DataBand d;
    d.band.kind = report::BandKind::Data;
    d.band.name = QStringLiteral("Dane");
    d.band.height = 8;
    d.source = zrodlo;
    report::TextObject o;
    o.name = QStringLiteral("Tekst");
    o.text = tekst;
    o.width = 150;
    o.height = 6;
    d.band.objects.push_back(o);
    p.data.push_back(d);
    t.pages.push_back(p);
    return t;
}

void ZapiszWzorzec(const QString& plik, const report::Template& t) {
    // Creates any missing parent folders, such as wlasne/kasy, before writing.
    QDir().mkpath(QFileInfo(plik).absolutePath());
    QString blad;
    ASSERT_TRUE(report::writeTemplateFile(t, plik, &blad)) << blad.toStdString();
}

OknoWydrukuTestowe::OknoWydrukuTestowe(RodzajOknaWydruku rodzaj, QString n, QString folderWlasnych)
    : PrintoutWindow(Settings{rodzaj, QStringLiteral("Wydruki"), QStringLiteral("chkPRNDialog"),
                              false, QStringLiteral("Projektowanie"), std::move(folderWlasnych),
                              QStringLiteral("OknoTestowe"), false, true}),
      nazwa(std::move(n)) {
    // Called in the body, after the base and `nazwa` have been set up.
    finishCreate();
}

// Counts each call. rzuc makes it throw a Wyjatek, and otherwise it fails only when odmow is set.
bool OknoWydrukuTestowe::PrzygotujDane() {
    ++przygotowan;
    if (rzuc) throw Wyjatek(QStringLiteral("Nie ma takiej tabeli"));
    return !odmow;
}

WydrukiTest::WydrukiTest() {
    // The module is created first. The paths form is then made the global FormSciezki, pointed at
    // the new templates folder.
    modul = utworzModul();
    sciezkiOkno = new TFormSciezki();
    FormSciezki = sciezkiOkno;
    QDir(dir.path()).mkpath(QStringLiteral("wydruki"));
    sciezkiOkno->SciezkaWydrukowEdit->setText(folderWzorcow());
    // The dialog hook records the dialog's object name and uses odpowiedzOkna's answer, or
    // Rejected when there is none. It closes the dialog before returning. The preview hook counts
    // the call and returns whether the report prepared.
    poprzednie_ = UstawPokazywanie({[this](QDialog& d) {
                                        pokazaneOkna << d.objectName();
                                        const int w =
                                            odpowiedzOkna ? odpowiedzOkna(d) : QDialog::Rejected;
                                        d.close();
                                        return w;
                                    },
                                    [this](report::Report& r, QWidget*) {
                                        ++podgladow;
                                        return r.prepare().ok;
                                    }});
}

WydrukiTest::~WydrukiTest() {
    while (DMRaporty) ZwolnijDMRaporty();
    // The display hooks are put back before the paths form and the module are destroyed.
    UstawPokazywanie(poprzednie_);
    delete sciezkiOkno;
    modul.reset();
}

QString WydrukiTest::folderWzorcow() const {
    return QDir(dir.path()).filePath(QStringLiteral("wydruki"));
}

}  // namespace rpr::test
