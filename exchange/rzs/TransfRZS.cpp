/*
 * A window that shows one manufacturer's repair orders, fiscalisations and inspections for a date
 * range, each in a read-only grid on its own page, and sends the page in view to the
 * manufacturer's web API. The constructor builds four datasets on the shared connection with the
 * same prID, d1 and d2 parameters and opens the three page datasets. Sending goes
 * JSONBiezacejZakladki → WyslijDane → Zapytanie: the page's rows become records, orders joined to
 * their items from PozycjeZlecen, and the document is stored in sJSON before the request runs.
 * While Zapytanie runs, wysylanie_ is set and the send and test actions are disabled, so a second
 * request can't start.
 */
#include "exchange/rzs/TransfRZS.h"

#include <QAction>
#include <QPushButton>
#include <QStyle>

#include "core/Funkcje.h"
#include "core/Wyjatki.h"
#include "core/db/DataSet.h"
#include "core/db/DataSource.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TModul_bazy.h"
#include "core/upgrade/OknoAktualizacji.h"
#include "exchange/rzs/PolaczenieRZS.h"
#include "shell/list/FocusShortcuts.h"
#include "ui_TransfRZS.h"

namespace rpr {

// Set by the constructor to the newest window; QPointer turns null when that window is destroyed.
QPointer<TfrmTransferRZS> frmTransferRZS;

QUrl AdresPomocyRZS() {
    return AdresNaSerwerzeProducenta(QStringLiteral("/reparant/pomoc/transfer_rzs.html"));
}

namespace {

// Dates and times as day serials, as the record rules read them.
QVariant Serial(const QVariant& v) {
    // A QTime becomes a fraction of a day: 06:00 is 21,600,000 ms / 86,400,000 = 0.25. Types other
    // than date and time pass through unchanged.
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return db::DoSerialu(v.toDateTime());
    case QMetaType::QDate:
        return db::DoSerialu(v.toDate());
    case QMetaType::QTime:
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    default:
        return v;
    }
}

// The current row of `ds`, read when asked.
WierszRZS BiezacyWiersz(db::DataSet& ds) {
    // The lambda holds `ds` by reference, so it reads whatever row `ds` is on when it is called,
    // not when it was made. An unknown column gives a null QVariant.
    return [&ds](const QString& kolumna) {
        const db::Field* f = ds.findField(kolumna);
        return f ? Serial(f->value()) : QVariant();
    };
}

// A copy of the current row of `ds`.
WierszRZS KopiaWiersza(db::DataSet& ds) {
    // Keys are lower-cased and so is the lookup, so column names match in any letter case. The
    // snapshot outlives the dataset's position and its closing, which PozycjeZlecen relies on.
    QHash<QString, QVariant> w;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const db::Field& f = ds.field(i);
        w.insert(f.fieldName().toLower(), Serial(f.value()));
    }
    return [w](const QString& kolumna) { return w.value(kolumna.toLower()); };
}

// Captions of the views' columns; the times shown hh:mm.
const std::pair<const char*, const char*> kNaglowki[] = {
    {"kID", "ID kasy"}, {"kDtFiskalizacji", "Data fiskalizacji"}, {"kDtInstalacji", "Data instalacji"},
    {"kCzInstalacji", "Czas instalacji"}, {"lgNrLegitymacji", "Nr legitymacji"}, {"kNrUnikatowy", "Nr unikatowy"},
    {"kNrSeryjny", "Nr seryjny"}, {"kNrEwidencyjny", "Nr ewidencyjny"}, {"fNazwa", "Nazwa firmy"}, {"fNip", "NIP"},
    {"fWojew", "Województwo"}, {"miNazwa", "Nazwa m. inst."}, {"hpDtWykonania", "Data wykonania"},
    {"hpLegitymacja", "Nr legitymacji"}, {"zlNewID", "ID zlec"}, {"zlDtPrzyj", "Data przyjęcia"},
    {"zlCzPrzyj", "Czas przyjęcia"}, {"zlDtRozp", "Data rozpocz."}, {"zlCzRozp", "Czas rozpocz."},
    {"zlDtZakon", "Data zakończ."}, {"zlCzZakon", "Czas zakończ."}, {"zlNrStrony", "Nr strony"},
    {"zlStanPlomb", "Stan plomb"}, {"zlOpis", "Opis"}, {"zlDiagnoza", "Diagnoza"}, {"zlLiczParag", "Liczb. parag."},
    {"zlLiczRaport", "Liczb. raport. dob."}};

// Columns missing from the view are skipped. Any name containing "Cz" gets the hh:mm format, e.g.
// kCzInstalacji and zlCzZakon.
void Naglowki(db::DataSet& ds) {
    for (const auto& [pole, naglowek] : kNaglowki)
        if (db::Field* f = ds.findField(QString::fromLatin1(pole))) {
            f->displayLabel = QString::fromUtf8(naglowek);
            if (QByteArray(pole).contains("Cz")) f->displayFormat = QStringLiteral("hh:mm");
        }
}

}  // namespace

TfrmTransferRZS::TfrmTransferRZS(QWidget* parent, qint64 prID, double d1, double d2)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmTransferRZS>()), prID_(prID) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmTransferRZS"));
    frmTransferRZS = this;
    db::Connection* con = &Modul_bazy->ADOConReparant;
    // Each dataset is a child of the window and goes when the window goes. `con` is captured by
    // reference, which is valid only while the constructor runs.
    auto zbior = [&](const char* nazwa, const QString& sql) {
        auto* z = new db::DataSet(this);
        z->setObjectName(QString::fromLatin1(nazwa));
        z->setConnection(con);
        z->setCommandText(sql);
        return z;
    };
    adsRZSZlecenia = zbior("adsRZSZlecenia", QStringLiteral("SELECT * FROM vRZSZlec WHERE prID = :prID AND "
                                                            "zlDtZakon Between :d1 And :d2"));
    adsRZSFiskal = zbior("adsRZSFiskal", QStringLiteral("SELECT * FROM vRZSFiskalizacja WHERE prID = :prID AND "
                                                        "kDtFiskalizacji Between :d1 And :d2"));
    adsRZSPrzeglad = zbior("adsRZSPrzeglad", QStringLiteral("SELECT * FROM vRZSPrzegl WHERE prID = :prID AND "
                                                            "hpDtWykonania Between :d1 And :d2"));
    // The items of all the orders of the range in one reading, each order's in the order of the
    // table, as a reading of one order's items gives them.
    adsPozDZlecTr = zbior("adsPozDZlecTr",
                          QStringLiteral("SELECT PozDZlec.*, TTowary.RodzajID, TTowary.Typ\n"
                                         "FROM PozDZlec LEFT JOIN TTowary ON PozDZlec.IDTowaru = TTowary.IDTowaru\n"
                                         "WHERE newIDZlecenia IN (SELECT zlNewID FROM vRZSZlec WHERE prID = :prID "
                                         "AND zlDtZakon Between :d1 And :d2)\n"
                                         "ORDER BY PozDZlec.rowid;"));
    // The items dataset gets its parameters here but is not opened; PozycjeZlecen opens it when a
    // send needs it.
    adsPozDZlecTr->setParameter(QStringLiteral("prID"), prID);
    adsPozDZlecTr->setParameter(QStringLiteral("d1"), d1);
    adsPozDZlecTr->setParameter(QStringLiteral("d2"), d2);
    const std::pair<db::DataSet*, list::ListGrid*> strony[] = {
        {adsRZSZlecenia, ui_->gridZlecenia}, {adsRZSFiskal, ui_->gridFiskal}, {adsRZSPrzeglad, ui_->gridPrzeglad}};
    for (const auto& [z, grid] : strony) {
        z->setParameter(QStringLiteral("prID"), prID);
        z->setParameter(QStringLiteral("d1"), d1);
        z->setParameter(QStringLiteral("d2"), d2);
        // The open runs inside Bezpiecznie, so a page whose open fails still gets its grid.
        // JSONBiezacejZakladki opens it again later if it is still inactive.
        Bezpiecznie([z = z] {
            z->open();
            Naglowki(*z);
        });
        grid->setDataSource(new db::DataSource(this, z));
        grid->setReadOnly(true);
    }

    const struct {
        const char* nazwa;
        const char* tekst;
        QToolButton* przycisk;
    } akcje[] = {{"acWyślijRZS", "Wyślij za pmocą API", ui_->btnWyslijRZS},
                 {"acSprawdzAPI", "Sprawdź połączenie", ui_->btnSprawdzAPI},
                 {"acPomoc", "Pomoc", ui_->btnPomoc},
                 {"ActionZamknij", "Zamknij", ui_->btnZamknij}};
    // Each action is named so that akcja() can find it. It is the button's default action, so the
    // button follows the action's text and enabled state.
    for (const auto& a : akcje) {
        auto* q = new QAction(QString::fromUtf8(a.tekst), this);
        q->setObjectName(QString::fromUtf8(a.nazwa));
        addAction(q);
        a.przycisk->setDefaultAction(q);
    }
    ui_->btnWyslijRZS->setToolTip(
        QString::fromUtf8("Generuje i wysyła plik z danymi aktulanie wyświetlanych kas."));
    list::bindKey(akcja(QStringLiteral("ActionZamknij")), QKeySequence(Qt::Key_Escape));
    connect(akcja(QString::fromUtf8("acWyślijRZS")), &QAction::triggered, this, [this] { WyslijBiezacaZakladke(); });
    connect(akcja(QStringLiteral("acSprawdzAPI")), &QAction::triggered, this, [this] { SprawdzAPI(); });
    // The same help mark as the main window's.
    akcja(QStringLiteral("acPomoc"))->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    connect(akcja(QStringLiteral("acPomoc")), &QAction::triggered, this, [this] { PomocClick(); });
    connect(akcja(QStringLiteral("ActionZamknij")), &QAction::triggered, this, &QDialog::close);
    connect(ui_->pglTransfRZS, &QTabWidget::currentChanged, this, [this] { pglTransfRZSChange(); });
    // Called once here so the checkboxes match the first page before any tab change happens.
    pglTransfRZSChange();
    FormCreate();
}

TfrmTransferRZS::~TfrmTransferRZS() = default;

void TfrmTransferRZS::PomocClick() {
    UruchomPlik(AdresPomocyRZS().toString());
}

// Searches direct children only, and returns nullptr for an unknown name. Callers use the result
// without a check.
QAction* TfrmTransferRZS::akcja(const QString& nazwa) const {
    return findChild<QAction*>(nazwa, Qt::FindDirectChildrenOnly);
}

// Clears the log of sent JSON and replies each time the window is shown.
void TfrmTransferRZS::showEvent(QShowEvent* e) {
    ui_->AdvMemo1->clear();
    ui_->Memo1->clear();
    ui_->tbParametry->hide();
    Tforma_bazowa::showEvent(e);
}

// The parts and repair checkboxes can be changed only on the orders page. JSONBiezacejZakladki
// still reads their checked state on every page.
void TfrmTransferRZS::pglTransfRZSChange() {
    const bool zlecenia = ui_->pglTransfRZS->currentWidget() == ui_->pgZlecNapraw;
    ui_->chkCzesci->setEnabled(zlecenia);
    ui_->chkNaprawa->setEnabled(zlecenia);
}

// Close and open run the query again, so the items are current at each send. Rows are grouped by
// newIDZlecenia in read order; for example, rows for orders 7, 7 and 9 give {7: [r1, r2], 9:
// [r3]}. Orders with no items get no key.
std::map<qint64, std::vector<WierszRZS>> TfrmTransferRZS::PozycjeZlecen() {
    db::DataSet& ds = *adsPozDZlecTr;
    ds.close();
    ds.open();
    std::map<qint64, std::vector<WierszRZS>> p;
    db::Field& zlecenie = ds.fieldByName(QStringLiteral("newIDZlecenia"));
    for (ds.first(); !ds.eof(); ds.next()) p[zlecenie.value().toLongLong()].push_back(KopiaWiersza(ds));
    ds.close();
    return p;
}

QString TfrmTransferRZS::JSONBiezacejZakladki() {
    QWidget* strona = ui_->pglTransfRZS->currentWidget();
    // Any page that is neither the orders page nor the inspection page is taken as fiscalisation.
    const RodzajRZS rodzaj = strona == ui_->pgZlecNapraw   ? RodzajRZS::Zlecenie
                             : strona == ui_->pgWykonPrzegl ? RodzajRZS::Przeglad
                                                            : RodzajRZS::Fiskalizacja;
    db::DataSet& aDataSet = rodzaj == RodzajRZS::Zlecenie   ? *adsRZSZlecenia
                            : rodzaj == RodzajRZS::Przeglad ? *adsRZSPrzeglad
                                                            : *adsRZSFiskal;
    OpcjeRZS opcje;
    opcje.czesci = ui_->chkCzesci->isChecked();
    opcje.naprawa = ui_->chkNaprawa->isChecked();
    if (!aDataSet.active()) aDataSet.open();
    std::vector<Json> rekordy;
    const std::map<qint64, std::vector<WierszRZS>> pozycje =
        rodzaj == RodzajRZS::Zlecenie ? PozycjeZlecen() : std::map<qint64, std::vector<WierszRZS>>{};
    const std::vector<WierszRZS> brak;
    // The bookmark is restored after the walk so the grid keeps its selected row. It is skipped on
    // an empty dataset.
    const db::Bookmark b = aDataSet.bookmark();
    for (aDataSet.first(); !aDataSet.eof(); aDataSet.next()) {
        const auto p = rodzaj == RodzajRZS::Zlecenie
                           ? pozycje.find(aDataSet.fieldValue(QStringLiteral("zlNewID")).toLongLong())
                           : pozycje.end();
        // The live row is passed in, read before next() moves the dataset on.
        rekordy.push_back(RekordRZS(rodzaj, BiezacyWiersz(aDataSet), p == pozycje.end() ? brak : p->second, opcje));
    }
    if (!aDataSet.isEmpty()) aDataSet.gotoBookmark(b);
    return DokumentRZS(std::move(rekordy)).text();
}

bool TfrmTransferRZS::WyslijBiezacaZakladke() {
    if (wysylanie_) return false;
    // Sending happens only if Bezpiecznie reports that the document was built. All three pages use
    // mod "zlecenia_add".
    bool zbudowano = Bezpiecznie([&] { sJSON = JSONBiezacejZakladki(); });
    return zbudowano && WyslijDane(QStringLiteral("zlecenia_add"));
}

// Since the buttons use these actions as their default actions, the buttons are disabled along
// with the actions.
void TfrmTransferRZS::zablokuj(bool b) {
    wysylanie_ = b;
    akcja(QString::fromUtf8("acWyślijRZS"))->setEnabled(!b);
    akcja(QStringLiteral("acSprawdzAPI"))->setEnabled(!b);
}

// The order of steps is: the re-entry guard, then the credentials (which may show the dialog),
// then blocking, the synchronous request, unblocking, and storing the reply. The result is nullopt
// when a request is already running or the dialog was cancelled.
std::optional<WynikRZS> TfrmTransferRZS::Zapytanie(const QString& mod, const QString& json) {
    if (wysylanie_) return std::nullopt;
    const auto dane = PobierzDaneLogowania(prID_, QString::fromUtf8(kBrakDanychOkna), this);
    if (!dane) return std::nullopt;
    zablokuj(true);
    const WynikRZS w = WykonajZapytanie(*dane, mod, json);
    zablokuj(false);
    sResp = w.odpowiedz;
    return w;
}

// The JSON and the reply's message are appended to the memos rather than replacing their text.
// showEvent clears the memos.
bool TfrmTransferRZS::WyslijDane(const QString& mod) {
    const auto w = Zapytanie(mod, sJSON);
    if (!w) return false;
    ui_->AdvMemo1->appendPlainText(sJSON);
    ui_->Memo1->appendPlainText(w->komunikat());
    PokazOdpowiedz(*w);
    return w->polaczono;
}

bool TfrmTransferRZS::SprawdzAPI() {
    // The test sends an empty body with mod "TEST" and writes nothing to the memos.
    const auto w = Zapytanie(QStringLiteral("TEST"), QString());
    if (!w) return false;
    PokazOdpowiedz(*w);
    return w->polaczono;
}

}  // namespace rpr
