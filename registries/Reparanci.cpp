/*
 * Lists technicians from ADSSerw, with a detail area for the current technician's ID cards and the
 * register models each card allows. The constructor declares the list and creates actions bound to
 * member functions. It also wires the grids' double-clicks and focus-following shortcuts, opens
 * the datasets and stores itself in FormReparanci. Adding or editing a technician or card first
 * puts ADSSerw or ADSLegitym into insert or edit, then runs the record window created on first
 * use. Deletions check first and ask the user. Rights are edited in a dual-list dialog and written
 * by ZapiszUprawnienia. Status panels 1 and 2 follow ADSIleKas1 and ADSIleKas2.
 */
#include "registries/Reparanci.h"

#include <QAction>
#include <QPushButton>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/Reparanci.h"
#include "core/moduly/TModul_bazy.h"
#include "registries/Dane_reparanta.h"
#include "registries/Legitymacje.h"
#include "shell/Uprawnienia.h"
#include "shell/list/DualListDialog.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/ModalRun.h"
#include "shell/list/StatusPanels.h"
#include "ui_ReparanciSzczegoly.h"

namespace rpr {

// QPointer resets to null when the window it tracks is destroyed.
QPointer<TFormReparanci> FormReparanci;
QPointer<TFormReparant> FormReparant;
QPointer<TFormLegitymacja> FormLegitymacja;

namespace {
// Both helpers look a field up by a Latin-1 name; Id reads it as a large integer, so ids wider
// than int fit.
QString Tekst(db::DataSet& ds, const char* pole) {
    return ds.fieldByName(QString::fromLatin1(pole)).asString();
}
qint64 Id(db::DataSet& ds, const char* pole) {
    return ds.fieldByName(QString::fromLatin1(pole)).asLargeInt();
}
}  // namespace

TFormReparanci::TFormReparanci(QWidget* parent)
    : ListWindow(parent), ui_(std::make_unique<Ui::ReparanciSzczegoly>()) {
    TModul_bazy& m = *Modul_bazy;
    list::ListDeclaration d;
    d.name = QStringLiteral("FormReparanci");
    d.caption = QStringLiteral("Uprawnienia");
    d.sideLabel = QStringLiteral(" Reparanci i uprawnienia");
    d.dataSet = m.ADSSerw;
    d.gridName = QStringLiteral("DBGridReparanci");
    d.columns = {{QStringLiteral("Imie"), QStringLiteral("Imię")},
                 {QStringLiteral("Nazwisko")},
                 {QStringLiteral("Reparant")}};
    d.search = list::SearchKind::None;
    d.statusPanels = {160, 130, 0};
    d.pickName = QStringLiteral("AcWybierz");
    d.pickCancelName = QStringLiteral("AcAnuluj");
    d.storeSettings = true;
    declare(std::move(d));
    // Panel 0 holds a fixed caption; pokazLiczbyKas fills panels 1 and 2.
    statusBar()->setPanelText(0, QStringLiteral("Liczba przypisanych kas:"));

    // akcja turns a member-function pointer into a list action that calls that method on this
    // window. The returned QAction is kept for the shortcuts and signal connections below.
    auto akcja = [this](const char* nazwa, const char* tytul, void (TFormReparanci::*f)()) {
        return addListAction({QString::fromLatin1(nazwa), QString::fromUtf8(tytul), {}, [this, f] {
                                  (this->*f)();
                              }});
    };
    QAction* nowy = akcja("AcNowyReparant", "Nowy", &TFormReparanci::NowyReparant);
    QAction* popraw = akcja("AcPoprawReparanta", "Popraw", &TFormReparanci::PoprawReparanta);
    QAction* usun = akcja("AcUsunReparanta", "Usuń", &TFormReparanci::UsunReparanta);
    QAction* nowa = akcja("AcNowaLegitymacja", "Nowa", &TFormReparanci::NowaLegitymacja);
    QAction* poprawL = akcja("AcPoprawLegitymacje", "Popraw", &TFormReparanci::PoprawLegitymacje);
    QAction* usunL = akcja("AcUsunLegitymacje", "Usuń", &TFormReparanci::UsunLegitymacje);
    QAction* uprawnienia =
        akcja("AcEdycjaUprawnien", "&Uprawnienia", &TFormReparanci::EdycjaUprawnien);
    onGridDoubleClick = [this] { PoprawReparanta(); };

    auto* szczegoly = new QWidget(this);
    ui_->setupUi(szczegoly);
    detailArea()->addWidget(szczegoly);
    ui_->DBGridLegitymacje->setDataSource(m.DSLegitym);
    ui_->DBGridLegitymacje->setReadOnly(true);
    ui_->DBGridLegitymacje->setColumns(
        {{QStringLiteral("Producent")},
         {QStringLiteral("NrLegitymacji"), QStringLiteral("Nr legitymacji")},
         {QStringLiteral("DataWygasn"), QStringLiteral("Data ważności")}});
    // Text colour comes from KolorWaznosci applied to the painted row's expiry date against now:
    // red, purple (128, 0, 128) or unchanged. rowValue reads the painted row, not the current
    // record.
    ui_->DBGridLegitymacje->cellColours = [&m](int row, const QString&, list::CellColours& c) {
        db::DataSet& ds = *m.ADSLegitym;
        const QVariant data =
            ds.rowValue(row, ds.fieldByName(QStringLiteral("DataWygasn")).index());
        switch (KolorWaznosci(data, ui().now())) {
            case KolorLegitymacji::Czerwony:
                c.text = QColor(Qt::red);
                break;
            case KolorLegitymacji::Fioletowy:
                c.text = QColor(128, 0, 128);
                break;
            case KolorLegitymacji::Zwykly:
                break;
        }
    };
    ui_->DBGridUprawnienia->setDataSource(m.DSUprawn);
    ui_->DBGridUprawnienia->setReadOnly(true);
    ui_->DBGridUprawnienia->setColumns(
        {{QStringLiteral("Kasa"), QStringLiteral("Uprawnienia do kas:")}});
    addSortableGrid(ui_->DBGridLegitymacje);
    addSortableGrid(ui_->DBGridUprawnienia);
    connect(ui_->DBGridLegitymacje, &QAbstractItemView::doubleClicked, this,
            [this] { PoprawLegitymacje(); });
    // The double-click and the button both trigger the uprawnienia action, so they run
    // EdycjaUprawnien through it.
    connect(ui_->DBGridUprawnienia, &QAbstractItemView::doubleClicked, uprawnienia,
            &QAction::trigger);
    connect(ui_->BtnUprawnienia, &QPushButton::clicked, uprawnienia, &QAction::trigger);
    // The same three keys serve both grids; they fire the technician actions or the card actions
    // depending on which grid has focus.
    const QKeySequence ins(Qt::Key_Insert), f2(Qt::Key_F2), del(Qt::CTRL | Qt::Key_Delete);
    list::shortcutsFollowFocus(grid(), {{nowy, ins}, {popraw, f2}, {usun, del}});
    list::shortcutsFollowFocus(ui_->DBGridLegitymacje, {{nowa, ins}, {poprawL, f2}, {usunL, del}});

    // The datasets are opened before the count connections and the first pokazLiczbyKas call, so
    // the panels show values at once. After that, any change in either count dataset refreshes
    // them.
    m.OtworzBazy({m.ADSUprawn, m.ADSUprawnAll, m.ADSSerw, m.ADSLegitym, m.ADSProducent,
                  m.ADSTypKasy, m.ADSIleKas1, m.ADSIleKas2});
    for (db::DataSet* ds : {m.ADSIleKas1, m.ADSIleKas2})
        connect(ds, &db::DataSet::dataSetChanged, this, [this] { pokazLiczbyKas(); });
    pokazLiczbyKas();
    FormReparanci = this;
    // What each action writes decides the right it needs, whatever its name.
    requireRights(this, {{"AcNowyReparant", Right::Insert}, {"AcNowaLegitymacja", Right::Insert},
                         {"AcPoprawReparanta", Right::Edit}, {"AcPoprawLegitymacje", Right::Edit},
                         {"AcUsunReparanta", Right::Delete}, {"AcUsunLegitymacje", Right::Delete},
                         {"AcEdycjaUprawnien", Right::Edit}, {"BtnUprawnienia", Right::Edit}});
    finishCreate();
}

TFormReparanci::~TFormReparanci() {
    // The global is cleared only while it still points at this window, so a newer instance stays
    // registered.
    if (FormReparanci == this) FormReparanci = nullptr;
}

void TFormReparanci::pokazLiczbyKas() {
    const struct {
        db::DataSet* ds;
        const char* pole;
        int panel;
    } liczby[] = {{Modul_bazy->ADSIleKas1, "PoliczSerwI", 1},
                  {Modul_bazy->ADSIleKas2, "PoliczSerwII", 2}};
    // A panel gets empty text when its count dataset is closed or has no rows.
    for (const auto& l : liczby)
        statusBar()->setPanelText(l.panel,
                                  l.ds->active() && !l.ds->isEmpty()
                                      ? l.ds->fieldByName(QString::fromLatin1(l.pole)).displayText()
                                      : QString());
}

int TFormReparanci::Execute(int id) {
    const Qt::WindowStates stan = windowState();
    // The window state is cleared for the pick and restored afterwards. An id of 0 picks without
    // positioning the list first.
    setWindowState(Qt::WindowNoState);
    const int wynik = id ? pick(QStringLiteral("ID"), id).toInt() : pick(QString(), {}).toInt();
    setWindowState(stan);
    return wynik;
}

void TFormReparanci::NowyReparant() {
    Klepsydra k;
    // The insert starts before the record window opens, so that window edits the new ADSSerw row.
    dataSet().insert();
    list::runModal(list::createdOnFirstUse(FormReparant, this));
}

void TFormReparanci::PoprawReparanta() {
    if (dataSet().isEmpty()) return;
    Klepsydra k;
    dataSet().edit();
    list::runModal(list::createdOnFirstUse(FormReparant, this));
}

void TFormReparanci::UsunReparanta() {
    db::DataSet& ds = dataSet();
    if (ds.isEmpty()) return;
    // A non-empty reason stops the deletion before the question is asked.
    const QString powod = PowodOdmowyUsunieciaReparanta(Id(ds, "ID"));
    if (!powod.isEmpty()) {
        KomunikatBledu(powod, QStringLiteral("Błąd"));
        return;
    }
    if (PytanieTakNieAnuluj(
            QStringLiteral(
                "Zamierzasz usunąć aktualnie zaznaczonego reparanta wraz wszystkimi "
                "legitymacjami i uprawnieniami!\r\nJest to czynność nieodwracalna!!!\r\nCzy "
                "na pewno chcesz to zrobić?"),
            QStringLiteral("Usuwanie Reparanta")) != mrYes)
        return;
    Klepsydra k;
    // Today's date goes through DoSerialu together with the dataset; requery then reloads the
    // list.
    rpr::UsunReparanta(ds, db::DoSerialu(ui().now().date()));
    ds.requery();
}

void TFormReparanci::NowaLegitymacja() {
    // A card can be added only when a technician is current.
    if (dataSet().isEmpty()) return;
    Modul_bazy->ADSLegitym->insert();
    list::runModal(list::createdOnFirstUse(FormLegitymacja, this));
}

void TFormReparanci::PoprawLegitymacje() {
    if (dataSet().isEmpty() || Modul_bazy->ADSLegitym->isEmpty()) return;
    Modul_bazy->ADSLegitym->edit();
    list::runModal(list::createdOnFirstUse(FormLegitymacja, this));
}

void TFormReparanci::UsunLegitymacje() {
    db::DataSet& karty = *Modul_bazy->ADSLegitym;
    if (dataSet().isEmpty() || karty.isEmpty()) return;
    // The servicing check runs before the questions. The second warning appears only when it is
    // true, and refusing either box stops the deletion.
    const bool serwisuje = SerwisujeKasyProducenta(Id(karty, "IDOsoby"), Id(karty, "IDProducenta"));
    const QString tytul = QStringLiteral("Usuwanie Legitymacji");
    if (PytanieTakNieAnuluj(
            QStringLiteral(
                "Zamierzasz usunąć bieżącą legitymację wraz wszystkimi "
                "uprawnieniami!\r\nJest to czynność nieodwracalna!!!\r\nCzy na pewno chcesz "
                "to zrobić?"),
            tytul) != mrYes)
        return;
    if (serwisuje &&
        OstrzezenieOkAnuluj(
            QStringLiteral("Ten Reparant na bieżącą legitymację serwisuje kasy w kartotece "
                           "kas!\r\nCzy na pewno chcesz usunąć bieżącą legitymację i "
                           "pozbawić Reparanta uprawnień!?"),
            tytul) != mrOk)
        return;
    Klepsydra k;
    rpr::UsunLegitymacje(karty);
}

void TFormReparanci::EdycjaUprawnien() {
    db::DataSet& karty = *Modul_bazy->ADSLegitym;
    if (dataSet().isEmpty() || karty.isEmpty()) return;
    // Both ids are taken before the dialog, so the save uses the rows that were current when it
    // opened.
    const qint64 osoba = Id(dataSet(), "ID");
    const qint64 karta = Id(karty, "ID");
    list::DualListDialog dlg(this);
    dlg.setObjectName(QStringLiteral("JvDualListDialog1"));
    dlg.setWindowTitle(Tekst(dataSet(), "Imie") + QLatin1Char(' ') + Tekst(dataSet(), "Nazwisko") +
                       QStringLiteral(" - kasy firmy ") + Tekst(karty, "Producent"));
    dlg.setLabels(QStringLiteral("Kasy bez uprawnień"), QStringLiteral("Kasy z uprawnieniami"));
    {
        Klepsydra k;
        const ListyUprawnien l = ListyUprawnienDoKas(osoba, Id(karty, "IDProducenta"));
        auto pozycje = [](const QList<ModelKasy>& m) {
            QList<list::DualListItem> w;
            for (const ModelKasy& x : m) w.append({x.tekst, x.id});
            return w;
        };
        dlg.setItems(pozycje(l.bez), pozycje(l.z));
    }
    // Item values are the model ids from ListyUprawnienDoKas: the left list holds models without
    // rights and the right list those with rights.
    auto ids = [](const QList<QVariant>& v) {
        QList<qint64> w;
        for (const QVariant& x : v) w << x.toLongLong();
        return w;
    };
    const bool ok = list::runModal(dlg) == QDialog::Accepted;
    Klepsydra k;
    // The rights are written only on accept. Either way ADSUprawn is requeried afterwards.
    if (ok)
        Bezpiecznie([&] {
            ZapiszUprawnienia(osoba, karta, ids(dlg.leftValues()), ids(dlg.rightValues()));
        });
    Modul_bazy->ADSUprawn->requery();
}

void ZarejestrujReparantow() {
    // The registered "Execute" entry passes the QVariant id through toInt and returns the picked
    // id, 0 on cancel.
    list::registerListWindow<TFormReparanci>(
        QStringLiteral("TFormReparanci"), FormReparanci,
        {{QStringLiteral("Execute"), [](TFormReparanci& l, const QVariant& id) -> QVariant {
              return l.Execute(id.toInt());
          }}});
}

}  // namespace rpr
