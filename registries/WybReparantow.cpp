/*
 * Manages which of a manufacturer's technicians are assigned to one cash register. The frame shows
 * dane_.fqReparanci in a read-only grid and routes three buttons through QActions whose enabled
 * state follows the current row. Assigning and striking off each build a fresh modal dialog that
 * reads the same current technician, writes through SerwisanciKasy, and is deleted afterwards.
 * TfrmWybierzReparantow only hosts the frame with a close button.
 */
#include "registries/WybReparantow.h"

#include <QAction>
#include <QPushButton>

#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/SerwisanciKasy.h"
#include "registries/Reparanci.h"
#include "shell/Uprawnienia.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ListGrid.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_AddRpr.h"
#include "ui_RmvRpr.h"
#include "ui_WybReparantow.h"
#include "ui_WybierzReparanow.h"

namespace rpr {

QPointer<TfrmWybierzReparantow> frmWybierzReparantow;
QPointer<TfrmAddRpr> frmAddRpr;
QPointer<TfrmRmvRpr> frmRmvRpr;

namespace {

// displayText, so dates and numbers appear as the dataset formats them rather than as raw values.
QString Pole(db::DataSet& ds, const char* nazwa) {
    return ds.fieldByName(QString::fromLatin1(nazwa)).displayText();
}

// The technician's name, card number and expiry in a dialog; a missing card in bold red.
template <class Forma>
void PokazReparanta(Forma& f, db::DataSet& reparanci) {
    // Works with any generated form that has these labels and DateTimePicker1, and reads the
    // dataset's current row, so the caller must have the chosen technician current. The red style
    // is only ever added, which suffices because each dialog is built anew.
    f.LabelReparant->setText(Pole(reparanci, "Reparant"));
    f.LabelLegitymacja->setText(Pole(reparanci, "lgNrLegitymacji"));
    f.LabelWaznosc->setText(Pole(reparanci, "lgDataWygasn"));
    if (reparanci.fieldByName(QStringLiteral("lgNrLegitymacji")).asString().isEmpty())
        f.LabelLegitymacja->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    // The date defaults to today.
    f.DateTimePicker1->setDate(ui().now().date());
}

// Enter moves on from the date and the choice; Ctrl+Enter saves as "Zapisz" does.
void KlawiszeDialogu(QWidget* okno, QPushButton* zapisz) {
    // okno is the whole dialog, so Enter moves focus through every field rather than pressing a
    // default button.
    list::installEnterAsTab(okno);
    list::bindKey(zapisz, QKeySequence(Qt::CTRL | Qt::Key_Return));
}

// The dialog shows the technician current when it is created: a new one for every use.
template <class W>
void Uruchom(QPointer<W>& global, SerwisanciKasy& dane, qint64 kasaId, QWidget* wlasciciel) {
    // Any dialog left from an earlier run is deleted first; the QPointer is null after a delete,
    // so a second delete does nothing.
    delete global.data();
    global = new W(dane, wlasciciel);
    // The register ID is set after construction and before the dialog runs, since btnZapiszClick
    // passes it on.
    global->SetKasaID(kasaId);
    list::runModal(*global);
    delete global.data();
}

}  // namespace

TframWybReparantow::TframWybReparantow(SerwisanciKasy& dane, ZrodloKasy& kasa, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TframWybReparantow>()), dane_(dane), kasa_(kasa) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("framWybReparantow"));
    // The source is parented to the frame, so it lives as long as the grid that uses it.
    auto* zrodlo = new db::DataSource(this, dane_.fqReparanci);
    list::ListGrid* g = ui_->DBGridReparanci;
    g->setDataSource(zrodlo);
    g->setReadOnly(true);
    g->setColumns({{QStringLiteral("sksSerwKasy"), QStringLiteral("Przypisany")},
                   {QStringLiteral("rprImie"), QStringLiteral("Imię")},
                   {QStringLiteral("rprNazwisko"), QStringLiteral("Nazwisko")},
                   {QStringLiteral("lgNrLegitymacji"), QStringLiteral("Nr legitymacji")},
                   {QStringLiteral("lgDataWygasn"), QStringLiteral("Ważna do")}});
    // Colours only the card-number column: a row whose lgNrLegitymacji is empty gets red text. The
    // row is read by its index without moving the current record.
    g->cellColours = [this](int row, const QString& pole, list::CellColours& c) {
        if (pole.compare(QLatin1String("lgNrLegitymacji"), Qt::CaseInsensitive) != 0) return;
        db::DataSet& ds = *dane_.fqReparanci;
        if (ds.rowValue(row, ds.fieldByName(pole).index()).toString().isEmpty())
            c.text = QColor(Qt::red);
    };
    // Each action runs the given method. Its enabled state is copied to the button whenever it
    // changes, and the button only triggers the action, so disabling the action disables the
    // button too. The action is parented to the frame, so akcja() finds it by its object name.
    auto nowa = [this](const char* nazwa, const char* tekst, QPushButton* b,
                       void (TframWybReparantow::*f)()) {
        auto* a = new QAction(QString::fromUtf8(tekst), this);
        a->setObjectName(QString::fromLatin1(nazwa));
        connect(a, &QAction::triggered, this, [this, f] { Bezpiecznie([&] { (this->*f)(); }); });
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        addAction(a);
        return a;
    };
    dopisz_ = nowa("AcDopiszReparanta", "Dopisz reparanta", ui_->BtnDopiszReparanta,
                   &TframWybReparantow::DopiszReparanta);
    wykresl_ = nowa("AcWykreslReparanta", "Wykreśl reparanta", ui_->BtnWykreslReparanta,
                    &TframWybReparantow::WykreslReparanta);
    uprawnienia_ = nowa("AcEdycjaUprawnien", "Edycja uprawnień", ui_->BtnEdycjaUprawnien,
                        &TframWybReparantow::EdycjaUprawnien);
    // Assigning and striking off a technician change the register: the edit right.
    requireRight(dopisz_, Right::Edit);
    requireRight(wykresl_, Right::Edit);
    requireRight(uprawnienia_, Right::Edit);
    // Moving through the grid re-evaluates whether assigning or striking off applies; this is
    // skipped while the frame is hidden, and the next show recomputes it.
    connect(dane_.fqReparanci, &db::DataSet::scrolled, this, [this] {
        if (isVisible()) UstawAkcje();
    });
    // The check box shows the assignment; a click on it assigns or strikes off.
    connect(g, &QAbstractItemView::clicked, this, [this, g](const QModelIndex& i) {
        if (g->fieldAt(i.column()).compare(QLatin1String("sksSerwKasy"), Qt::CaseInsensitive) != 0)
            return;
        // The choice depends on the sksSerwKasy flag of the dataset's current row.
        if (dane_.fqReparanci->fieldByName(QStringLiteral("sksSerwKasy")).asBoolean())
            wykresl_->trigger();
        else
            dopisz_->trigger();
    });
}

TframWybReparantow::~TframWybReparantow() = default;

QAction* TframWybReparantow::akcja(const QString& nazwa) const {
    // Finds a child action by the object name given in the constructor, such as
    // "AcDopiszReparanta"; returns null when no child action has that name.
    return findChild<QAction*>(nazwa);
}

void TframWybReparantow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Every show reloads the list for the register and manufacturer current at that moment.
    Bezpiecznie([this] { PokazReparantow(); });
}

void TframWybReparantow::PokazReparantow() {
    dane_.PokazReparantow(kasa_.KasaID(), kasa_.ProducentID());
    UstawAkcje();
}

void TframWybReparantow::UstawAkcje() {
    db::DataSet& ds = *dane_.fqReparanci;
    // Assigning is offered for an existing row not yet assigned, striking off only for an assigned
    // one; with no row both are disabled.
    const bool jest = ds.active() && !ds.isEmpty();
    const bool przypisany = jest && ds.fieldByName(QStringLiteral("sksSerwKasy")).asBoolean();
    dopisz_->setEnabled(jest && !przypisany);
    wykresl_->setEnabled(przypisany);
}

void TframWybReparantow::DopiszReparanta() {
    Uruchom(frmAddRpr, dane_, kasa_.KasaID(), this);
    // The dialog may have changed the assignment, so the actions are recomputed from the current
    // row once it closes.
    UstawAkcje();
}

void TframWybReparantow::WykreslReparanta() {
    Uruchom(frmRmvRpr, dane_, kasa_.KasaID(), this);
    UstawAkcje();
}

void TframWybReparantow::EdycjaUprawnien() {
    db::DataSet& ds = *dane_.fqReparanci;
    // With no current technician, the picker gets 0.
    const int id =
        ds.active() && !ds.isEmpty() ? ds.fieldByName(QStringLiteral("ID")).asInteger() : 0;
    list::freshPicker(FormReparanci, this)->Execute(id);
    // Reloads the technicians, since the picker may have changed their cards.
    dane_.Odswiez();
    UstawAkcje();
}

TfrmWybierzReparantow::TfrmWybierzReparantow(SerwisanciKasy& dane, ZrodloKasy& kasa,
                                             QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmWybierzReparantow>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmWybierzReparantow"));
    ramka_ = new TframWybReparantow(dane, kasa, this);
    ui_->ramkaMiejsce->addWidget(ramka_);
    connect(ui_->btnZamknij, &QPushButton::clicked, this, &QDialog::accept);
    // Set in the constructor, so the global pointer names the most recently built host.
    frmWybierzReparantow = this;
    FormCreate();
}

TfrmWybierzReparantow::~TfrmWybierzReparantow() = default;

TfrmAddRpr::TfrmAddRpr(SerwisanciKasy& dane, QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmAddRpr>()), dane_(dane) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmAddRpr"));
    FormCreate();
    // Whatever fails here leaves the dialog as it is.
    try {
        db::DataSet& kier = *dane_.fqSerw4Kier;
        // Closed and reopened so the list of managers is read fresh each time the dialog is built.
        kier.close();
        kier.open();
        // Each manager becomes one entry, showing the Reparant text and keeping the ID as item
        // data; btnZapiszClick passes both on.
        for (int i = 0; i < kier.recordCount(); ++i)
            ui_->cbKierownik->addItem(
                kier.rowText(i, kier.fieldByName(QStringLiteral("Reparant")).index()),
                kier.rowValue(i, kier.fieldByName(QStringLiteral("ID")).index()));
        PokazReparanta(*ui_, *dane_.fqReparanci);
        // findData gives -1 when the default manager is not in the list, which leaves no entry
        // selected.
        ui_->cbKierownik->setCurrentIndex(
            ui_->cbKierownik->findData(SerwisanciKasy::KierownikSerwisu()));
    } catch (const std::exception&) {
    }
    connect(ui_->btnZapisz, &QPushButton::clicked, this, [this] { btnZapiszClick(); });
    connect(ui_->btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    KlawiszeDialogu(this, ui_->btnZapisz);
}

TfrmAddRpr::~TfrmAddRpr() = default;

void TfrmAddRpr::btnZapiszClick() {
    const bool ok = Bezpiecznie([this] {
        // Both dates go through DoSerialu: the chosen start date and today's date. The dialog
        // closes only when this call did not fail.
        dane_.DopiszReparanta(kasaId_, db::DoSerialu(ui_->DateTimePicker1->date()),
                              db::DoSerialu(ui().now().date()), ui_->cbKierownik->currentData(),
                              ui_->cbKierownik->currentText());
    });
    if (ok) accept();
}

TfrmRmvRpr::TfrmRmvRpr(SerwisanciKasy& dane, QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmRmvRpr>()), dane_(dane) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmRmvRpr"));
    FormCreate();
    Bezpiecznie([this] { PokazReparanta(*ui_, *dane_.fqReparanci); });
    connect(ui_->btnZapisz, &QPushButton::clicked, this, [this] { btnZapiszClick(); });
    connect(ui_->btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    KlawiszeDialogu(this, ui_->btnZapisz);
}

TfrmRmvRpr::~TfrmRmvRpr() = default;

void TfrmRmvRpr::btnZapiszClick() {
    // The technician is the current row of fqReparanci, read before the write; the chosen date is
    // passed as the strike-off date, and the dialog closes only when the call did not fail.
    const qint64 reparant = dane_.fqReparanci->fieldByName(QStringLiteral("ID")).asLargeInt();
    const bool ok = Bezpiecznie([&] {
        dane_.WykreslReparanta(kasaId_, reparant, db::DoSerialu(ui_->DateTimePicker1->date()));
    });
    if (ok) accept();
}

}  // namespace rpr
