/*
 * Read-out protocol window of the current register. The protocol row (ADSProtOdczytu) and its
 * per-rate lines (ADSProtOdSzczeg) are bound to the window's controls and lines grid. ExecuteForm
 * starts the protocol and hooks the rate fields' text rule, then runs the dialog modally. On OK it
 * refreshes the protocol and may open the printouts; otherwise it discards the protocol.
 * Afterwards it re-reads the protocol and closes both sets unless a printout window exists.
 * FormProtOdczytu holds the window while it runs, and WykonajProtokolOdczytu creates, runs and
 * deletes it. DBEditStawki switches a rate between its display text and its edit text on focus.
 */
#include "registers/ProtOdczytu.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QStyledItemDelegate>
#include <algorithm>

#include "core/FunkcjeBazy.h"
#include "core/Wyjatki.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/TModul_bazy.h"
#include "registers/Zlikwiduj.h"
#include "shell/Uprawnienia.h"
#include "shell/WindowRegistry.h"
#include "shell/db/AkcjeZbioru.h"
#include "shell/list/FocusLeave.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/LayoutStore.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "ui_ProtOdczytu.h"

namespace rpr {

// A QPointer becomes null once the window is destroyed, so the test in WykonajProtokolOdczytu sees
// a deleted window.
QPointer<TFormProtOdczytu> FormProtOdczytu;

// --- Rate edit -----------------------------------------------------------------------------

DBEditStawki::DBEditStawki(QWidget* parent) : db::DBEdit(parent) {
    // After the edit has loaded the field's value.
    connect(&link(), &db::FieldLink::load, this, &DBEditStawki::pokazTekst);
}

// Skipped while focused, so a field reload does not overwrite what is being typed. Shows the
// field's display text, or empty when no field is bound.
void DBEditStawki::pokazTekst() {
    if (hasFocus()) return;
    const db::Field* f = link().field();
    setText(f ? f->displayText() : QString());
}

void DBEditStawki::focusInEvent(QFocusEvent* e) {
    // On entry the shown text is replaced by TekstEdycjiStawki's edit form before the base edit
    // handles focus.
    setText(TekstEdycjiStawki(text()));
    db::DBEdit::focusInEvent(e);
}

void DBEditStawki::focusOutEvent(QFocusEvent* e) {
    // The base handling runs first, then the display text is put back from the field.
    db::DBEdit::focusOutEvent(e);
    pokazTekst();
}

// --- Window --------------------------------------------------------------------------------

namespace {
TModul_bazy& m() {
    return *Modul_bazy;
}
db::DataSet& protokol() {
    return *m().ADSProtOdczytu;
}
db::DataSet& linie() {
    return *m().ADSProtOdSzczeg;
}
// The printouts are a dialog shown by their modal entry, not a list the registry keeps: known
// by their name.
bool istniejaWydruki() {
    if (WindowRegistry::global().instance(QStringLiteral("TFormWydruki"))) return true;
    const QWidgetList okna = QApplication::allWidgets();
    return std::any_of(okna.cbegin(), okna.cend(),
                       [](const QWidget* w) { return w->objectName() == QLatin1String("FormWydruki"); });
}
// A typed rate goes through the rate rule ("ZW" is -1).
void ustawStawki(db::DataSet& p) {
    // 7 letters times 2 series gives 14 fields, StawPodA, StawPodA1 through StawPodG, StawPodG1,
    // all given the same text rule.
    for (const QChar l : QStringLiteral("ABCDEFG"))
        for (const QString& seria : {QString(), QStringLiteral("1")})
            p.fieldByName(QStringLiteral("StawPod") + l + seria).onSetText = UstawStawkeZTekstu;
}

// The letter column offers the rate letters.
class LiteraStawki : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The combo offers A to G plus H and Z.
    QWidget* createEditor(QWidget* rodzic, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* c = new QComboBox(rodzic);
        c->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                     QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"),
                     QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("Z")});
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override {
        // The combo is not editable, so setCurrentText only selects a matching item. A letter
        // outside the list leaves the first item, "A", selected.
        static_cast<QComboBox*>(e)->setCurrentText(i.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* e, QAbstractItemModel* model, const QModelIndex& i) const override {
        model->setData(i, static_cast<QComboBox*>(e)->currentText(), Qt::EditRole);
    }
};
}  // namespace

TFormProtOdczytu::TFormProtOdczytu(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TFormProtOdczytu>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormProtOdczytu"));
    // The protocol, its lines and the service set are opened if closed. The cast gives the
    // initializer list one element type.
    for (db::DataSet* z : {&protokol(), &linie(), static_cast<db::DataSet*>(m().ADSSerw)})
        if (!z->active()) z->open();

    // "Starsze dane." shows fields of "Rozliczenie" under other names.
    for (const QChar l : QStringLiteral("ABCDEFG"))
        db::bindField(findChild<QWidget*>(QStringLiteral("DBEditStSprz") + l), m().DSProtOdczytu,
                      QStringLiteral("Sprz") + l);
    // These edits have names that do not follow their fields, so they are bound explicitly.
    db::bindField(ui_->DBEditStSprzZw, m().DSProtOdczytu, QStringLiteral("SprzZw"));
    db::bindField(ui_->DBEditStKwPodatkuA, m().DSProtOdczytu, QStringLiteral("KwPodatkuA"));
    db::bindField(ui_->DBEditStKwPodatkuB, m().DSProtOdczytu, QStringLiteral("KwPodatkuB"));
    list::bindFieldsByName(this, m().DSProtOdczytu);
    list::bindLookup(ui_->DBLookupComboReparant, m().DSProtOdczytu, QStringLiteral("ReparantID"),
                     m().DSSerw, QStringLiteral("ID"), QStringLiteral("Reparant"),
                     QStringLiteral("WPISYWANY RĘCZNIE"));
    // Only the A and B sales edits are hooked, as they are the only ones SprzedazStarszaExit
    // rates.
    for (auto [edycja, litera] :
         {std::pair{ui_->DBEditStSprzA, 'A'}, std::pair{ui_->DBEditStSprzB, 'B'}})
        list::whenFocusLeaves(edycja, [this, edycja, litera] {
            // The typed text is written into the field first, so the tax is worked out from the
            // new sales value.
            edycja->updateRecord();
            SprzedazStarszaExit(QLatin1Char(litera));
        });

    // Lines of "Rozliczenie < 2013".
    ui_->DBGridLinie->setDataSource(m().DSProtOdSzczeg);
    db::DataSetModel* model = ui_->DBGridLinie->dataSetModel();
    // The grid shows only these four columns, in this order.
    model->setColumns({QStringLiteral("LiteraStawki"), QStringLiteral("Stawka"),
                       QStringLiteral("Sprzedaz"), QStringLiteral("Wartosc")});
    model->setColumnTitle(QStringLiteral("Wartosc"), QStringLiteral("Wartość podatku"));
    // Column 0 is LiteraStawki, given the letter combo.
    ui_->DBGridLinie->setItemDelegateForColumn(0, new LiteraStawki(ui_->DBGridLinie));
    using R = db::DataSetAction::Rodzaj;
    // Each button gets an action of its kind on the lines source. The action is named "Akcja" plus
    // the button's name and takes over the button's text.
    const std::pair<QToolButton*, R> akcje[] = {{ui_->ButtonNowy, R::Insert},
                                                {ui_->ButtonPopraw, R::Edit},
                                                {ui_->ButtonZapiszLinie, R::Post},
                                                {ui_->ButtonAnulujLinie, R::Cancel},
                                                {ui_->ButtonUsun, R::Delete}};
    for (const auto& [przycisk, rodzaj] : akcje) {
        auto* a = new db::DataSetAction(rodzaj, this);
        a->setObjectName(QStringLiteral("Akcja") + przycisk->objectName());
        a->setText(przycisk->text());
        a->setDataSource(m().DSProtOdSzczeg);
        przycisk->setDefaultAction(a);
    }
    connect(ui_->ButtonPrzeliczWiersz, &QToolButton::clicked, this,
            [this] { ButtonPrzeliczWierszClick(); });
    // The line sums are redrawn when the lines' data or their state changes.
    for (auto sygnal : {&db::DataSource::dataSetChanged, &db::DataSource::stateChanged})
        connect(m().DSProtOdSzczeg, sygnal, this, [this] { OdswiezSumyLinii(); });
    ui_->StatusBarLinie->showMessage(
        QStringLiteral("Aby uzyskać stawkę zwolnioną z VAT wykasuj pole \"Stawka\""));
    ui_->StatusBarLinie->setSizeGripEnabled(false);

    connect(ui_->PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    connect(ui_->ButtonWpiszPodatek, &QPushButton::clicked, this,
            [this] { ButtonWpiszPodatekClick(); });
    connect(ui_->ButtonWpiszNaleznosc, &QPushButton::clicked, this,
            [this] { ButtonWpiszNaleznoscClick(); });
    connect(ui_->ButtonZapisz, &QPushButton::clicked, this, [this] { ButtonZapiszClick(); });
    connect(ui_->ButtonAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    list::cancelTakesNoFocus(ui_->ButtonAnuluj);
    list::bindKey(ui_->ButtonZapisz, QKeySequence(Qt::CTRL | Qt::Key_S));
    list::installEnterAsTab(this);
    // Sums and button states are set once here, before any data or tab change fires the signals.
    OdswiezSumyLinii();
    PageControlChange();
    list::keepLayout(this, QStringLiteral("FormProtOdczytu"));
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"ButtonZapisz", Right::Edit}, {"ButtonWpiszNaleznosc", Right::Edit},
                         {"ButtonWpiszPodatek", Right::Edit}, {"ButtonPrzeliczWiersz", Right::Edit}});
    FormCreate();
}

TFormProtOdczytu::~TFormProtOdczytu() = default;

// Tabs other than the two settlement tabs give Inna.
StronaProtokolu TFormProtOdczytu::Strona() const {
    QWidget* s = ui_->PageControl->currentWidget();
    if (s == ui_->TabSheetRozliczenie) return StronaProtokolu::Rozliczenie;
    if (s == ui_->TabSheetRozliczenie2013) return StronaProtokolu::RozliczenieDo2013;
    return StronaProtokolu::Inna;
}

void TFormProtOdczytu::PageControlChange() {
    // On the "Starsze" tab both write buttons are disabled.
    const bool starsze = ui_->PageControl->currentWidget() == ui_->TabSheetStarsze;
    ui_->ButtonWpiszPodatek->setEnabled(!starsze);
    ui_->ButtonWpiszNaleznosc->setEnabled(!starsze);
}

void TFormProtOdczytu::OdswiezSumyLinii() {
    // The shown sales is due minus tax: due 123.00 with tax 23.00 shows 100.00.
    const auto tekst = [](db::Currency c) {
        return db::FormatujLiczbe(c.toDouble(), QStringLiteral("#,##0.00"));
    };
    // The sums always use the pre-2013 settlement, whatever tab is open.
    const auto strona = StronaProtokolu::RozliczenieDo2013;
    const db::Currency podatek = SumaPodatkuProtokolu(strona, protokol(), linie());
    ui_->LabelSumaSprzedaz->setText(
        tekst(NaleznoscProtokolu(strona, protokol(), linie()) - podatek));
    ui_->LabelSumaWartosc->setText(tekst(podatek));
}

// Writes the tax sum of the current tab's settlement into KwPodatku, putting the protocol into
// edit if needed.
void TFormProtOdczytu::ButtonWpiszPodatekClick() {
    Bezpiecznie([this] {
        const db::Currency suma = SumaPodatkuProtokolu(Strona(), protokol(), linie());
        if (!protokol().editing()) protokol().edit();
        protokol().fieldByName(QStringLiteral("KwPodatku")).setAsCurrency(suma);
    });
}

// The same for the amount due, into "Naleznosc".
void TFormProtOdczytu::ButtonWpiszNaleznoscClick() {
    Bezpiecznie([this] {
        const db::Currency suma = NaleznoscProtokolu(Strona(), protokol(), linie());
        if (!protokol().editing()) protokol().edit();
        protokol().fieldByName(QStringLiteral("Naleznosc")).setAsCurrency(suma);
    });
}

void TFormProtOdczytu::ButtonPrzeliczWierszClick() {
    Bezpiecznie([] { PrzeliczWierszProtokolu(linie()); });
}

// Works only while the protocol is in edit and the sales is not null. Letter A uses rate 22 and
// every other letter 7: sales of A goes to KwPodatkuA.
void TFormProtOdczytu::SprzedazStarszaExit(QChar litera) {
    db::DataSet& p = protokol();
    const db::Field& sprzedaz = p.fieldByName(QStringLiteral("Sprz") + litera);
    if (!p.editing() || sprzedaz.isNull()) return;
    Bezpiecznie([&] {
        p.fieldByName(QStringLiteral("KwPodatku") + litera)
            .setAsCurrency(PodatekStarszy(sprzedaz.asCurrency(), litera == QLatin1Char('A') ? 22 : 7));
    });
}

void TFormProtOdczytu::ButtonZapiszClick() {
    // The dialog closes only when ZapiszPonawiajac reports the protocol and lines were saved.
    if (ZapiszPonawiajac([] { ZapiszProtokol(protokol(), linie()); })) accept();
}

int TFormProtOdczytu::ExecuteForm() {
    db::DataSet& p = protokol();
    // The register id is read before the dialog, for the printout opened after it.
    const qint64 kasaId = m().ADSKasy->fieldByName(QStringLiteral("Id")).asLargeInt();
    // Stays Rejected if the block stops before runModal returns.
    int wynik = QDialog::Rejected;
    Bezpiecznie([&] {
        RozpocznijProtokol(p);
        ustawStawki(p);
        wynik = list::runModal(*this);
        if (wynik == QDialog::Accepted) {
            OdswiezDataSet(p);
            // The printouts open with no owner and the arguments: register id, an empty string and
            // the read-out protocol item.
            if (!FormZlikwiduj && !istniejaWydruki())
                WindowRegistry::global().run(QStringLiteral("TFormWydruki"), nullptr,
                                             {kasaId, QString(), PozycjaProtokoluOdczytu});
        } else {
            // Any other result discards the protocol and its lines.
            OdrzucProtokol(p, linie());
        }
    });
    // The re-read is its own block, separate from the work above.
    Bezpiecznie([&] { p.requery(); });
    // Both sets stay open while a printout window exists.
    if (!istniejaWydruki()) {
        linie().close();
        p.close();
    }
    return wynik;
}

int WykonajProtokolOdczytu() {
    // An existing window is reused; otherwise a new one is made with no parent.
    if (!FormProtOdczytu) FormProtOdczytu = new TFormProtOdczytu;
    const int wynik = FormProtOdczytu->ExecuteForm();
    // The window is deleted after every run and the QPointer turns null, so the next call builds a
    // fresh one.
    delete FormProtOdczytu.data();
    return wynik;
}

void ZarejestrujProtOdczytu() {
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormProtOdczytu"), [](QWidget*, const QVariantList& a) -> QVariant {
            // When NaKasie gives 0 the registry call answers false without showing the window.
            if (NaKasie(*Modul_bazy->ADSKasy, a.value(0).toLongLong()) == 0) return false;
            return WykonajProtokolOdczytu() == QDialog::Accepted;
        });
}

}  // namespace rpr
