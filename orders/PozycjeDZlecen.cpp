/*
 * Edits the items of the order that is current in ADSZlecKas. The window has a grid on ADSPozDZlec
 * with a goods lookup as the code cell's editor, the "Data zdarzenia" date box and the order's
 * discount box. Every action and most buttons run their handler inside Bezpiecznie, and the footer
 * totals are recomputed through RegulyPozycji whenever the items, the current item or the order
 * change. ExecuteForm opens the rules, runs the window modally and then lets RegulyPozycji keep or
 * drop the edits by whether ZapiszClick committed. The registry entry builds the window for one
 * run and deletes it afterwards.
 */
#include "orders/PozycjeDZlecen.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyle>

#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Ustawienia.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TModul_bazy.h"
#include "orders/ZlecKas.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ModalRun.h"
#include "shell/list/NamedWindow.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/lookup/UstawieniaWyszukiwania.h"
#include "ui_PozycjeDZlecen.h"

namespace rpr {

// Set and deleted by the registry entry in ZarejestrujPozycjeZlecen; being a QPointer it reads
// null again once the window is deleted.
QPointer<TFormPozycjeDZlecen> FormPozycjeDZlecen;

namespace {
db::DataSet& pozycje() {
    return *Modul_bazy->ADSPozDZlec;
}
// "Data zdarzenia" left: the item with goods is posted, one without goods dropped.
void zakonczDateZdarzenia(db::DBDateEdit& data) {
    // With no edit open (for example an empty item list, where entering the box starts none)
    // leaving the box changes nothing.
    if (!pozycje().editing()) return;
    // The typed date goes into the field before the goods check, so a posted item keeps it.
    data.updateRecord();
    if (pozycje().fieldByName(QStringLiteral("IDTowaru")).isNull())
        pozycje().cancel();
    else
        pozycje().post();
}
db::DataSet& zlecenie() {
    return *Modul_bazy->ADSZlecKas;
}
// Footer amounts with two decimals and thousands grouping.
QString kwota(const db::Currency& c) {
    return db::FormatujLiczbe(c.toDouble(), QStringLiteral("#,##0.00"));
}
}  // namespace

TFormPozycjeDZlecen::TFormPozycjeDZlecen(QWidget* parent)
    : Tforma_bazowa(parent),
      ui_(std::make_unique<Ui::TFormPozycjeDZlecen>()),
      reguly_(*Modul_bazy) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormPozycjeDZlecen"));
    TModul_bazy& m = *Modul_bazy;
    list::ListGrid* siatka = ui_->JvDBGridPozDZlecen;
    siatka->setDataSource(m.DSPozDZlec);
    siatka->setColumns({{QStringLiteral("Lp")},
                        {QStringLiteral("Towar"), {}, false, true},
                        {QStringLiteral("KodTowaruL"), QStringLiteral("Kod/kod kreskowy")},
                        {QStringLiteral("Ilosc")},
                        {QStringLiteral("CenaNetto")},
                        {QStringLiteral("Upust")},
                        {QStringLiteral("OstCenaNetto")},
                        {QStringLiteral("Wartosc")},
                        {QStringLiteral("SymbolVAT")},
                        {QStringLiteral("WartoscBrutto")}});
    // The goods code is chosen in its cell from the goods catalogue.
    siatka->setCellEditor(QStringLiteral("KodTowaruL"), [this](QWidget* rodzic) {
        TModul_bazy& mb = *Modul_bazy;
        auto* c = new TQVDBLookupCombo(rodzic);
        c->setObjectName(QStringLiteral("JvDBLookupComboTowar"));
        c->setDataSource(mb.DSPozDZlec);
        c->setDataField(QStringLiteral("IDTowaru"));
        c->setLookupSource(mb.DSTowary);
        c->setLookupField(QStringLiteral("IDTowaru"));
        c->setLookupDisplay(
            QStringLiteral("KodTowaru;Nazwa;KodKreskowy;IndexProducenta;CenaSprzedazy"));
        // The list is wider than the cell: codes as long as a bar code, the name the widest.
        const QFontMetrics fm = c->fontMetrics();
        // Sixteen digits wide, the length of a bar code; the same width serves the code, bar code
        // and producer index columns.
        const int kod = fm.horizontalAdvance(QString(16, QLatin1Char('0')));
        const int nazwa = 36 * fm.averageCharWidth();
        const int cena = fm.horizontalAdvance(QStringLiteral("999 999,99 "));
        // Column widths in the lookup display's order: code, name, bar code, producer index, and
        // an empty last entry for the price.
        c->setDropDownLookupWidth(QStringLiteral("%1;%2;%1;%1;").arg(kod).arg(nazwa));
        // The whole list: three code columns, the name, the widest price text and a vertical
        // scroll bar.
        c->setDropDownWidth(3 * kod + nazwa + cena +
                            c->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, c));
        ZastosujUstawieniaWyszukiwania(*c, ListaWyszukiwania::Towary);
        // Enter and Esc in the box reach klawiszPozycji through this window's eventFilter.
        c->installEventFilter(this);
        // The box left empty for another control drops the item's edit.
        list::whenFocusLeaves(c, [c] {
            // A box with text keeps the item's edit open; only an emptied box drops it.
            if (c->Text().isEmpty() && pozycje().editing()) pozycje().cancel();
        });
        return c;
    });
    // Quantities, prices and discounts are typed in their cells.
    siatka->setReadOnly(false);
    siatka->setSelectionMode(QAbstractItemView::ExtendedSelection);
    siatka->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui_->DBDateEditDataWpisania->setDataSource(m.DSPozDZlec);
    ui_->DBDateEditDataWpisania->setDataField(QStringLiteral("DataWpisania"));
    ui_->DBEditRabat->setDataSource(m.DSZlecKasy);
    ui_->DBEditRabat->setDataField(QStringLiteral("Rabat"));

    // Each action fires only while the focus is inside this window, and its handler runs inside
    // Bezpiecznie so an error is reported rather than propagated out of the slot.
    auto akcja = [this](const char* nazwa, const QKeySequence& skrot, auto&& wykonaj) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(nazwa));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, wykonaj] { Bezpiecznie([&] { wykonaj(); }); });
        addAction(a);
        list::bindKey(a, skrot);
        return a;
    };
    akcja("AcDataSetInsertPoz", QKeySequence(Qt::Key_Insert), [this] { NowaPozycjaClick(); });
    // No shortcut of its own; kept so the "Nowy towar" button can trigger it and follow its
    // enabled state.
    QAction* nowyTowar = akcja("AcInsertTowar", QKeySequence(), [this] { NowyTowarClick(); });
    akcja("AcSkasujPozycje", QKeySequence(Qt::CTRL | Qt::Key_Delete),
          [this] { SkasujPozycjeClick(); });
    akcja("AcListaCzesci", QKeySequence(Qt::Key_F3), [this] { ListaCzesciClick(); });
    QAction* poprawTowar =
        akcja("AcPoprawTowar", QKeySequence(Qt::Key_F4), [this] { PoprawTowarClick(); });
    akcja("AcZapisz", QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { ZapiszClick(); });
    // F6 leaves the grid for the discount box, whose leave handler then runs when the focus moves
    // on.
    akcja("AcWyjscieZTabli", QKeySequence(Qt::Key_F6), [this] { ui_->DBEditRabat->setFocus(); });
    akcja("AcAutoDopasowanie", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A),
          [this] { ui_->CheckBoxAutoDopasowanie->toggle(); });

    connect(ui_->BtnZapisz, &QPushButton::clicked, this, [this] { ZapiszClick(); });
    connect(ui_->BtnAnuluj, &QPushButton::clicked, this, [this] { AnulujClick(); });
    connect(ui_->BtnNowaPozycja, &QPushButton::clicked, this,
            [this] { Bezpiecznie([this] { NowaPozycjaClick(); }); });
    connect(ui_->BtnSkasujPozycje, &QPushButton::clicked, this,
            [this] { Bezpiecznie([this] { SkasujPozycjeClick(); }); });
    connect(ui_->BtnListaCzesci, &QPushButton::clicked, this,
            [this] { Bezpiecznie([this] { ListaCzesciClick(); }); });
    // The buttons follow their actions (a disabled action does nothing).
    connect(ui_->BtnPoprawTowar, &QPushButton::clicked, poprawTowar, &QAction::trigger);
    connect(ui_->BtnNowyTowar, &QPushButton::clicked, nowyTowar, &QAction::trigger);
    // With auto-fit on, the columns stretch to the grid's width; off, they keep the widths the
    // user drags.
    connect(ui_->CheckBoxAutoDopasowanie, &QCheckBox::toggled, this, [siatka](bool wl) {
        siatka->horizontalHeader()->setSectionResizeMode(wl ? QHeaderView::Stretch
                                                            : QHeaderView::Interactive);
    });
    connect(ui_->CheckBoxNawigacjaTab, &QCheckBox::toggled, this,
            [siatka](bool wl) { siatka->setTabKeyNavigation(wl); });
    // Off until wczytajUstawienia sets the switch, whose toggled signal then applies the stored
    // choice.
    siatka->setTabKeyNavigation(false);
    // The footer follows the items and the order's discount.
    connect(m.DSPozDZlec, &db::DataSource::dataSetChanged, this, [this] { odswiezStopke(); });
    connect(m.DSPozDZlec, &db::DataSource::recordChanged, this, [this] { odswiezStopke(); });
    connect(m.DSZlecKasy, &db::DataSource::recordChanged, this, [this] { odswiezStopke(); });
    // A discount left empty becomes 0, with the order put into edit first, so the totals and the
    // save always have a number.
    list::whenFocusLeaves(ui_->DBEditRabat, [this] {
        ui_->DBEditRabat->updateRecord();
        db::Field& rabat = zlecenie().fieldByName(QStringLiteral("Rabat"));
        if (rabat.isNull()) {
            if (!zlecenie().editing()) zlecenie().edit();
            rabat.setAsFloat(0);
        }
        odswiezStopke();
    });

    // Enter in the discount moves on; the grid, the goods box and "Data zdarzenia" keep their own.
    list::installEnterAsTab(this, {ui_->DBEditRabat});
    // "Data zdarzenia": entering it edits the item; leaving it, or the window closing with the
    // focus in it, posts the item when it has goods, else drops the edit.
    db::DBDateEdit* data = ui_->DBDateEditDataWpisania;
    // Enter and Esc in the date box are handled by klawiszPozycji through eventFilter.
    data->installEventFilter(this);
    // Entering starts an edit only when there is an item and none is open; leaving runs the same
    // rule as DataZdarzeniaExit.
    list::whileFocused(
        data, [] { if (!pozycje().isEmpty() && !pozycje().editing()) pozycje().edit(); },
        [data] { zakonczDateZdarzenia(*data); });
    // Runs after the switches are connected, so restoring them also applies tab navigation and
    // auto-fit.
    wczytajUstawienia();

    nazwy_ = std::make_unique<list::NamedWindow>(this);
    nazwy_->registerAs(OknoListy::FormPozycjeDZlecen);
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"AcSkasujPozycje", Right::Delete}, {"BtnSkasujPozycje", Right::Delete},
                         {"BtnNowaPozycja", Right::Insert}, {"BtnNowyTowar", Right::Insert},
                         {"AcListaCzesci", Right::Edit}, {"BtnListaCzesci", Right::Edit},
                         {"AcPoprawTowar", Right::Edit}, {"BtnPoprawTowar", Right::Edit},
                         {"AcZapisz", Right::Edit}, {"BtnZapisz", Right::Edit}});
    // Called last, when the controls, actions and rights are all in place.
    FormCreate();
}

TFormPozycjeDZlecen::~TFormPozycjeDZlecen() = default;

bool TFormPozycjeDZlecen::trybKasy() const {
    return zlecenie().fieldByName(QStringLiteral("zlec_kasy.Status")).asInteger() < 2;
}

SumyZlecenia TFormPozycjeDZlecen::Podsumuj() {
    return reguly_.Podsumuj();
}

void TFormPozycjeDZlecen::odswiezStopke() {
    SumyZlecenia s;
    // On an error Podsumuj's totals stay default and the footer shows those.
    Bezpiecznie([&] { s = Podsumuj(); });
    ui_->LabelSumaNetto->setText(kwota(s.netto));
    ui_->LabelSumaBrutto->setText(kwota(s.brutto));
}

bool TFormPozycjeDZlecen::ExecuteForm(bool czyPrint) {
    // Read by done and ZapiszClick; only a committed save in this run sets it.
    zapisane_ = false;
    // Taken before the window runs, so the printout uses the mode the order was opened in.
    const bool kasy = trybKasy();
    try {
        reguly_.Otworz();
    } catch (...) {
    }
    odswiezStopke();
    ui_->JvDBGridPozDZlecen->resizeColumnsToContents();
    list::runModal(*this);
    // Unsaved edits are dropped here and both datasets are read again either way.
    reguly_.Zakoncz(zapisane_);
    // The order list's printouts of the order's kind, on "Protokół zlecenia z wyceną".
    if (zapisane_ && czyPrint)
        PrzygotujWydrukZlecenia(parentWidget(), kasy, reguly_.kluczZlecenia(), 4);
    return zapisane_;
}

void TFormPozycjeDZlecen::ZapiszClick() {
    // A second "Zapisz" after a committed save does nothing.
    if (zapisane_) return;
    // Moving the focus first makes the goods box, the date box or the discount box run its leave
    // rule and write its value before the save reads the data.
    ui_->BtnZapisz->setFocus();
    ui_->DBEditRabat->updateRecord();
    // False when the save was rolled back or already running; the window stays open and the footer
    // is recomputed from the data as it now stands.
    if (reguly_.Zapisz(trybKasy())) {
        zapisane_ = true;
        accept();
        return;
    }
    odswiezStopke();
}

void TFormPozycjeDZlecen::AnulujClick() {
    reject();
}

void TFormPozycjeDZlecen::done(int wynik) {
    // Only a committed save closes with OK.
    if (wynik == QDialog::Accepted && !zapisane_) return;
    // Closing first moves the focus to the discount, so the control left runs its rule.
    if (isVisible()) ui_->DBEditRabat->setFocus(Qt::OtherFocusReason);
    // Settings are stored on every close; a failure is reported and does not stop the close.
    Bezpiecznie([this] { zapiszUstawienia(); });
    Tforma_bazowa::done(wynik);
}

void TFormPozycjeDZlecen::wczytajUstawienia() {
    auto s = OtworzUstawienia(QStringLiteral("FormPozycjeDZlecen"));
    const QSize rozmiar = s->value(QStringLiteral("Rozmiar")).toSize();
    // With no stored size the designer's size stays.
    if (rozmiar.isValid()) resize(rozmiar);
    if (s->value(QStringLiteral("Zmaksymalizowane")).toBool()) setWindowState(Qt::WindowMaximized);
    ui_->CheckBoxNawigacjaTab->setChecked(s->value(QStringLiteral("NawigacjaTab")).toBool());
    ui_->CheckBoxAutoDopasowanie->setChecked(s->value(QStringLiteral("AutoDopasowanie")).toBool());
    ui_->JvDBGridPozDZlecen->restoreLayout(*s);
}

void TFormPozycjeDZlecen::zapiszUstawienia() {
    auto s = OtworzUstawienia(QStringLiteral("FormPozycjeDZlecen"));
    s->setValue(QStringLiteral("Zmaksymalizowane"), isMaximized());
    // The normal size is stored only when not maximized, so a later restore does not keep the
    // maximized size.
    if (!isMaximized()) s->setValue(QStringLiteral("Rozmiar"), size());
    s->setValue(QStringLiteral("NawigacjaTab"), ui_->CheckBoxNawigacjaTab->isChecked());
    s->setValue(QStringLiteral("AutoDopasowanie"), ui_->CheckBoxAutoDopasowanie->isChecked());
    ui_->JvDBGridPozDZlecen->saveLayout(*s);
}

bool TFormPozycjeDZlecen::eventFilter(QObject* o, QEvent* e) {
    auto* towar = qobject_cast<TQVDBLookupCombo*>(o);
    // Only the goods box and the date box get the Enter and Esc rules; every other object and
    // event goes to the base filter.
    if (towar || o == ui_->DBDateEditDataWpisania) {
        if (e->type() == QEvent::KeyPress && klawiszPozycji(towar, static_cast<QKeyEvent*>(e)))
            return true;
    }
    return Tforma_bazowa::eventFilter(o, e);
}

bool TFormPozycjeDZlecen::klawiszPozycji(TQVDBLookupCombo* towar, QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Ctrl+Enter is left to AcZapisz, and any other key to the control.
    if ((!enter && e->key() != Qt::Key_Escape) || (e->modifiers() & Qt::ControlModifier))
        return false;
    // towar is null for the date box, which has no drop-down list.
    if (towar && towar->ListVisible()) {
        // Esc only closes the list; Enter takes its row and then posts the item.
        if (!enter) return false;
        towar->CloseUp(true);
    }
    Bezpiecznie([&] {
        if (enter) {
            // The date box's value must be written into the field by hand; the goods box fills
            // IDTowaru itself.
            if (!towar) ui_->DBDateEditDataWpisania->updateRecord();
            if (pozycje().editing()) pozycje().post();
        } else if (pozycje().editing()) {
            pozycje().cancel();
        }
        // Both keys end in the grid with no cell editor open, also after an error inside
        // Bezpiecznie.
        ui_->JvDBGridPozDZlecen->closeCellEditor();
        ui_->JvDBGridPozDZlecen->setFocus();
    });
    // The key is consumed, so the box does not handle Enter or Esc itself.
    return true;
}

void TFormPozycjeDZlecen::DataZdarzeniaExit() {
    zakonczDateZdarzenia(*ui_->DBDateEditDataWpisania);
}

void TFormPozycjeDZlecen::NowaPozycjaClick() {
    pozycje().append();
    // A new item starts at its goods: typing opens the goods box.
    nazwy_->ustawKolumneSiatki(ui_->JvDBGridPozDZlecen->objectName(), QStringLiteral("KodTowaruL"));
    ui_->JvDBGridPozDZlecen->setFocus();
}

void TFormPozycjeDZlecen::SkasujPozycjeClick() {
    QList<db::Bookmark> zaznaczone;
    // Without a selection model the list is empty and the current row is deleted.
    const auto wiersze = ui_->JvDBGridPozDZlecen->selectionModel()
                             ? ui_->JvDBGridPozDZlecen->selectionModel()->selectedRows()
                             : QModelIndexList();
    // One row selected is the current row: deleted without a question.
    if (wiersze.size() > 1) {
        for (const QModelIndex& i : wiersze) {
            // Row numbers are 1-based here, model rows 0-based: row 0 is record 1. Bookmarks are
            // collected before any deletion, because deleting shifts the row numbers of the rows
            // after it.
            pozycje().setRecNo(i.row() + 1);
            zaznaczone << pozycje().bookmark();
        }
    }
    // An empty list tells the rules to delete the current item.
    reguly_.UsunPozycje(zaznaczone);
    if (ui_->JvDBGridPozDZlecen->selectionModel())
        ui_->JvDBGridPozDZlecen->selectionModel()->clearSelection();
    odswiezStopke();
}

void TFormPozycjeDZlecen::ListaCzesciClick() {
    // The goods list opens on the current item's goods, or on 0 when there are no items; an id of
    // 0 or below means nothing was picked.
    const QVariant obecny = pozycje().isEmpty()
                                ? QVariant(0)
                                : pozycje().fieldByName(QStringLiteral("IDTowaru")).rawValue();
    const int id = WindowRegistry::global()
                       .pick(QStringLiteral("TFormListaTowarow"), QStringLiteral("ExecuteID"), this,
                             obecny.toInt())
                       .toInt();
    if (id <= 0) return;
    wstawTowar(id);
}

void TFormPozycjeDZlecen::wstawTowar(qint64 id) {
    // The first item is appended when there are none; a row already being edited or appended takes
    // the goods as it is.
    if (pozycje().isEmpty())
        pozycje().append();
    else if (!pozycje().editing())
        pozycje().edit();
    pozycje().fieldByName(QStringLiteral("IDTowaru")).setValue(id);
    // The item with its goods is whole: Ins adds the next one, not goods over these.
    pozycje().post();
}

qint64 TFormPozycjeDZlecen::pokazTowar(qint64 id, bool nowy) {
    // The registry's result is the saved goods id, 0 when the window was cancelled.
    const qint64 wynik =
        WindowRegistry::global().run(QStringLiteral("TFormTowar"), this, {id, nowy}).toLongLong();
    // The goods box and the items' goods columns show the catalogue as saved.
    ui_->JvDBGridPozDZlecen->viewport()->update();
    return wynik;
}

void TFormPozycjeDZlecen::PoprawTowarClick() {
    const qint64 id = pozycje().isEmpty()
                          ? 0
                          : pozycje().fieldByName(QStringLiteral("IDTowaru")).asLargeInt();
    db::DataSet& towary = *Modul_bazy->ADSTowary;
    // The goods dataset is opened before the lookup reads it.
    Modul_bazy->OtworzBazy({Modul_bazy->ADSTowary});
    // An item whose goods are still in the catalogue opens that goods record; an id of 0 or goods
    // not found go on to the offer of a new one.
    if (id > 0 &&
        !towary.lookup(QStringLiteral("IDTowaru"), id, QStringLiteral("IDTowaru")).isNull()) {
        pokazTowar(id, false);
        return;
    }
    // Without the insert right, or when the user declines, nothing happens.
    if (!PrawaUzytkownika.CanInsert ||
        ui().messageBox(QStringLiteral("Nie znaleziono towaru! Czy dodać nowy?"),
                        QStringLiteral("Brak towaru"), mb::OkCancel | mb::IconQuestion) != mrOk)
        return;
    if (const qint64 nowy = pokazTowar(0, true); nowy > 0) wstawTowar(nowy);
}

void TFormPozycjeDZlecen::NowyTowarClick() {
    if (const qint64 nowy = pokazTowar(0, true); nowy > 0) wstawTowar(nowy);
}

void ZarejestrujPozycjeZlecen() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormPozycjeDZlecen"), [](QWidget* owner, const QVariantList& args) {
            db::DataSet& z = zlecenie();
            // Argument 0 is the order's newID; with no argument the order current in ADSZlecKas is
            // used as it stands. Otherwise it is kept when its newID already matches, else
            // located, and an order not found returns false without opening the window.
            const QVariant klucz = args.value(0);
            if (klucz.isValid() &&
                (z.isEmpty() || z.fieldByName(QStringLiteral("newID")).rawValue() != klucz) &&
                !z.locate(QStringLiteral("newID"), klucz))
                return QVariant(false);
            // Built only when no window exists yet.
            if (!FormPozycjeDZlecen) FormPozycjeDZlecen = new TFormPozycjeDZlecen(owner);
            TFormPozycjeDZlecen* okno = FormPozycjeDZlecen;
            // The printout after a save requires the print right.
            const bool zapisano = okno->ExecuteForm(PrawaUzytkownika.CanPrint);
            // Deleted after each run, so every call starts with a fresh window and
            // FormPozycjeDZlecen reads null again.
            delete okno;
            return QVariant(zapisano);
        });
}

}  // namespace rpr
