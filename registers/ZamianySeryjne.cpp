/*
 * Runs a window of batch changes, with one tab per bulk operation: moving a technician's registers
 * to another, changing inspection frequency, recalculating fill-up, replacing a VAT rate on goods,
 * setting post-office data for companies and installation places, and running free SQL. Each
 * handler asks for confirmation and gathers its filters from lookup combos and date edits. It then
 * runs the write through ZapiszPonawiajac and shows its message or refreshes data only on success.
 * The data module is the shared dmZamianySeryjne when there is one, otherwise one owned by the
 * window. Some control values are kept through FormStorage, and the SQL editor stays locked until
 * a user with CanSQL unlocks it.
 */
#include "registers/ZamianySeryjne.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QSyntaxHighlighter>
#include <cmath>

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "core/db/ZajetaBaza.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmKasaData.h"
#include "shell/Uprawnienia.h"
#include "shell/FormStorage.h"
#include "shell/WindowRegistry.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "ui_ZamianySeryjne.h"

namespace rpr {

// Holds the window while runOnce shows it.
QPointer<TfrmZamianySeryjne> frmZamianySeryjne;

namespace {

TModul_bazy& M() {
    return *Modul_bazy;
}

// The SQL editor's colours: the keywords SELECT and WHERE, comments from "'" to the line's end
// and between "{" and "}".
class PodswietlanieSql : public QSyntaxHighlighter {
public:
    // Keywords are bold dark blue; comments are italic dark green.
    explicit PodswietlanieSql(QTextDocument* d) : QSyntaxHighlighter(d) {
        slowa_.setFontWeight(QFont::Bold);
        slowa_.setForeground(Qt::darkBlue);
        komentarz_.setForeground(Qt::darkGreen);
        komentarz_.setFontItalic(true);
    }

protected:
    // Keywords are coloured first, so comment formatting applied afterwards overrides a keyword
    // inside a comment.
    void highlightBlock(const QString& tekst) override {
        static const QRegularExpression slowa(QStringLiteral("\\b(SELECT|WHERE)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        for (auto it = slowa.globalMatch(tekst); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), slowa_);
        }
        // A comment in braces may span lines: state 1 = inside one.
        int i = 0;
        // State 1 from the previous block means a brace comment was left open there.
        if (previousBlockState() == 1) {
            const int koniec = int(tekst.indexOf(QLatin1Char('}')));
            if (koniec < 0) {  // the whole line lies inside the comment
                setFormat(0, int(tekst.size()), komentarz_);
                setCurrentBlockState(1);
                return;
            }
            // For example, in "x} SELECT" while inside a comment, the first two characters take
            // the comment style and the scan resumes at position 2.
            setFormat(0, koniec + 1, komentarz_);
            i = koniec + 1;
        }
        // The scan's result becomes this block's state, so an unclosed "{" makes the next line
        // start inside the comment.
        setCurrentBlockState(koniec(tekst, i));
    }

private:
    // A quote colours the rest of the line and returns 0, so braces after it are ignored. A "{"
    // colours through its "}" and scanning goes on after it. Without a "}" it colours to the
    // line's end and returns 1. For example, "a {b} 'c" colours "{b}" and "'c".
    int koniec(const QString& tekst, int od) {
        for (int i = od; i < tekst.size(); ++i) {
            if (tekst[i] == QLatin1Char('\'')) {
                setFormat(i, int(tekst.size()) - i, komentarz_);
                return 0;
            }
            if (tekst[i] == QLatin1Char('{')) {
                const int k = int(tekst.indexOf(QLatin1Char('}'), i));
                setFormat(i, (k < 0 ? int(tekst.size()) : k + 1) - i, komentarz_);
                if (k < 0) return 1;
                // Setting i to the brace lets the loop's increment resume just after it.
                i = k;
            }
        }
        return 0;
    }
    QTextCharFormat slowa_, komentarz_;
};

// Completes the SQL editor's keywords SELECT and WHERE: Ctrl+Space after their first letters
// writes the whole word; with none typed, a list of both to choose from.
class DopelnianieSql : public QObject {
public:
    // The completer is parented to this object, and this object to the editor, so both are freed
    // with the editor.
    explicit DopelnianieSql(QPlainTextEdit* edytor)
        : QObject(edytor), edytor_(edytor), lista_(new QCompleter(slowa(), this)) {
        lista_->setCaseSensitivity(Qt::CaseInsensitive);
        lista_->setWidget(edytor);
        connect(lista_, qOverload<const QString&>(&QCompleter::activated), this,
                [this](const QString& slowo) { wstaw(slowo); });
        edytor->installEventFilter(this);
    }

protected:
    // Only Ctrl+Space with no other modifier is consumed; every other event reaches the editor
    // unchanged.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Space || k->modifiers() != Qt::ControlModifier) return false;
        dopelnij();
        return true;
    }

private:
    static QStringList slowa() { return {QStringLiteral("SELECT"), QStringLiteral("WHERE")}; }
    // The letters typed before the caret.
    QString poczatek() const {
        const QTextCursor c = edytor_->textCursor();
        const QString przed = c.block().text().left(c.positionInBlock());
        qsizetype i = przed.size();
        while (i > 0 && przed[i - 1].isLetter()) --i;
        return przed.mid(i);
    }
    // A prefix of "se" matches only SELECT and writes it at once. An empty prefix matches both, so
    // the popup opens at the caret, 24 px wider than its widest entry. No match does nothing.
    void dopelnij() {
        const QString p = poczatek();
        QStringList pasujace;
        for (const QString& s : slowa())
            if (s.startsWith(p, Qt::CaseInsensitive)) pasujace << s;
        if (pasujace.size() == 1) {
            wstaw(pasujace.front());
        } else if (pasujace.size() > 1) {
            lista_->setCompletionPrefix(p);
            QRect r = edytor_->cursorRect();
            r.setWidth(lista_->popup()->sizeHintForColumn(0) + 24);
            lista_->complete(r);
        }
    }
    // The typed prefix is selected leftwards and replaced, so "sel" becomes "SELECT" in upper
    // case.
    void wstaw(const QString& slowo) {
        QTextCursor c = edytor_->textCursor();
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(poczatek().size()));
        c.insertText(slowo);
        edytor_->setTextCursor(c);
    }
    QPlainTextEdit* edytor_;
    QCompleter* lista_;
};

// Hides the progress bar and restores the cursor however the swap ends.
struct PoWymianie {
    QWidget* pasek;
    ~PoWymianie() {
        pasek->setVisible(false);
        KursorDomyslny();
    }
};

}  // namespace

TfrmZamianySeryjne::TfrmZamianySeryjne(QWidget* parent)
    : Tforma_bazowa(parent), ui_(std::make_unique<Ui::TfrmZamianySeryjne>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frmZamianySeryjne"));
    TModul_bazy& m = M();
    // A shared module is only used; a new one has this window as parent and is freed with it.
    dm_ =
        dmZamianySeryjne ? dmZamianySeryjne.data() : new TdmZamianySeryjne(m.ADOConReparant, this);
    Ui::TfrmZamianySeryjne& u = *ui_;
    const QDate dzis = ui().now().date();
    u.DateEditDataZdarzenia->setDate(dzis);
    // Both filter starts default to one year back; DateEditOdDaty may then be overwritten by the
    // stored value restored below.
    u.DateEditOdDaty->setDate(dzis.addYears(-1));
    u.DateEditOdDatyWyl->setDate(dzis.addYears(-1));
    m.OtworzBazy({m.ADSSerw, m.ADSProducent, m.ADSFirmyAll, m.ADSVat});

    const QString producenci = QStringLiteral("WSZYSTKICH PRODUCENTÓW");
    const QString firmy = QStringLiteral("WSZYSTKIE FIRMY");
    for (TQVDBLookupCombo* c : {u.JvDBLookupComboZReparanta, u.JvDBLookupComboNaReparanta})
        list::bindLookup(c, nullptr, {}, m.DSSerw, QStringLiteral("ID"), QStringLiteral("Reparant"),
                         QStringLiteral("Reparant do zmiany"));
    for (TQVDBLookupCombo* c : {u.JvDBLookupComboProducentRpr, u.JvDBLookupComboProducentCz,
                                u.JvDBLookupComboProducentWyl})
        list::bindLookup(c, nullptr, {}, m.DSProducent, QStringLiteral("Id"),
                         QStringLiteral("KodProducenta;Nazwa"), producenci);
    for (TQVDBLookupCombo* c : {u.JvDBLookupComboFirmaCz, u.JvDBLookupComboFirmaWyl})
        list::bindLookup(c, nullptr, {}, m.DSFirmyALL, QStringLiteral("Id"),
                         QStringLiteral("KodFirmy;NazwaFirmy"), firmy);
    list::bindLookup(u.JvDBLookupComboZeStawki, nullptr, {}, m.DSVat, QStringLiteral("IDVat"),
                     QStringLiteral("Nazwa"), QStringLiteral("Stawka do wymiany."));
    list::bindLookup(u.JvDBLookupComboNaStawke, nullptr, {}, m.DSVat, QStringLiteral("IDVat"),
                     QStringLiteral("Nazwa"), QStringLiteral("Stawka docelowa."));
    // Any change to either VAT combo recomputes whether the VAT action is enabled.
    for (TQVDBLookupCombo* c : {u.JvDBLookupComboZeStawki, u.JvDBLookupComboNaStawke})
        c->OnChange = [this] { UstawAkcjeVat(); };

    // Wraps an action's handler so the default cursor is restored first and the member runs inside
    // Bezpiecznie.
    auto polacz = [this](QAction* a, void (TfrmZamianySeryjne::*f)()) {
        connect(a, &QAction::triggered, this, [this, f] {
            KursorDomyslny();
            Bezpiecznie([&] { (this->*f)(); });
        });
    };
    list::bindKey(u.acWymienRpr, u.acWymienRpr->shortcut(), u.tsWymianaReparanta);
    connect(u.btWymienRpr, &QPushButton::clicked, u.acWymienRpr, &QAction::trigger);
    polacz(u.acWymienRpr, &TfrmZamianySeryjne::AcWymienRprExecute);
    u.ProgressBar1->setVisible(false);
    connect(u.JvSpinEditCoIle, &QSpinBox::valueChanged, this, [this] { JvSpinEditCoIleChange(); });
    connect(u.btZmien, &QPushButton::clicked, this,
            [this] { Bezpiecznie([this] { BtZmienClick(); }); });
    connect(u.btWylicz, &QPushButton::clicked, this,
            [this] { Bezpiecznie([this] { BtWyliczClick(); }); });
    u.btWymienVat->setDefaultAction(u.acWymienVat);
    polacz(u.acWymienVat, &TfrmZamianySeryjne::AcWymienVatExecute);
    connect(u.btWymienFirmy, &QPushButton::clicked, this,
            [this] { Bezpiecznie([this] { BtWymienFirmyClick(); }); });
    connect(u.btWymienMI, &QPushButton::clicked, this,
            [this] { Bezpiecznie([this] { BtWymienMIClick(); }); });
    // Both helpers are parented to the editor or its document, so these plain new calls are freed
    // with it.
    new PodswietlanieSql(u.SynEditSQL->document());
    new DopelnianieSql(u.SynEditSQL);
    u.btOdblokuj->setDefaultAction(u.acOdblokujSQL);
    u.btWykonajSQL->setDefaultAction(u.acWykonajSQL);
    polacz(u.acOdblokujSQL, &TfrmZamianySeryjne::AcOdblokujSQLExecute);
    polacz(u.acWykonajSQL, &TfrmZamianySeryjne::AcWykonajSQLExecute);
    connect(u.BitBtnZamknij, &QPushButton::clicked, this, &QDialog::reject);

    ustawienia_ =
        std::make_unique<FormStorage>(this, QStringLiteral("frmZamianySeryjne"),
                                      QList<StoredProperty>{{"JvSpinEditCoIle", "Value"},
                                                            {"cbAktualizujNastepny", "Checked"},
                                                            {"DateEditOdDaty", "Date"},
                                                            {"cbZlikwidowane", "Checked"}});
    // Restored before JvSpinEditCoIleChange, so the month label matches the restored count.
    ustawienia_->restore();
    JvSpinEditCoIleChange();
    list::installEnterAsTab(this);
    UstawAkcjeVat();
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"btZmien", Right::Edit}, {"btWylicz", Right::Edit}, {"btWymienFirmy", Right::Edit},
                         {"btWymienMI", Right::Edit}, {"btWymienRpr", Right::Edit}, {"acWymienRpr", Right::Edit}});
    FormCreate();
    // The free SQL is locked until it is unlocked by hand.
    u.SynEditSQL->setEnabled(false);
    u.acWykonajSQL->setEnabled(false);
    u.acOdblokujSQL->setEnabled(PrawaUzytkownika.CanSQL);
    u.tsSQL->setEnabled(PrawaUzytkownika.CanSQL);
    // Without CanSQL the SQL tab cannot be chosen, and PokazStrone then falls back to the first
    // page.
    u.PageControl1->setTabEnabled(Sql, PrawaUzytkownika.CanSQL);
    // Repeated last so that the VAT action's state comes from the combos after all setup above.
    UstawAkcjeVat();
}

TfrmZamianySeryjne::~TfrmZamianySeryjne() = default;

// An index that is out of range or points at a disabled tab falls back to Reparanci; for example,
// the Sql page requested without CanSQL opens the technician page.
void TfrmZamianySeryjne::PokazStrone(int strona) {
    if (strona < 0 || strona >= ui_->PageControl1->count() ||
        !ui_->PageControl1->isTabEnabled(strona))
        strona = Reparanci;
    ui_->PageControl1->setCurrentIndex(strona);
}

bool TfrmZamianySeryjne::potwierdzone() {
    // Only Yes counts as confirmation.
    return PytanieTakNie(QStringLiteral("Na pewno przeprowadzić zmiany?"),
                         QStringLiteral("Zmiany")) == mrYes;
}

void TfrmZamianySeryjne::AcWymienRprExecute() {
    if (!potwierdzone()) return;
    Ui::TfrmZamianySeryjne& u = *ui_;
    u.btWymienRpr->setFocus();
    TdmZamianySeryjne::WymianaReparanta w;
    w.zrodlo = u.JvDBLookupComboZReparanta->KeyValue();
    w.cel = u.JvDBLookupComboNaReparanta->KeyValue();
    w.producent = u.JvDBLookupComboProducentRpr->KeyValue();
    w.tylkoAktywne = u.rbTylkoAktywne->isChecked();
    w.data = db::DoSerialu(u.DateEditDataZdarzenia->date());
    // A missing source focuses the source combo; any other error focuses the target combo.
    const auto blad = TdmZamianySeryjne::SprawdzWymiane(w);
    if (blad != TdmZamianySeryjne::BladWymiany::Brak) {
        KomunikatBledu(TdmZamianySeryjne::KomunikatWymiany(blad),
                       QStringLiteral("Brak reparanta!"));
        (blad == TdmZamianySeryjne::BladWymiany::BrakZrodla ? u.JvDBLookupComboZReparanta
                                                            : u.JvDBLookupComboNaReparanta)
            ->setFocus();
        return;
    }
    KursorKlepsydra();
    // Declared before the bar is shown, so the bar is hidden and the cursor restored on every path
    // below.
    PoWymianie po{u.ProgressBar1};
    u.ProgressBar1->setValue(0);
    u.ProgressBar1->setVisible(true);
    if (!ZapiszPonawiajac([&] {
            // The maximum is reset on each report, so the bar scales to the total the module
            // gives.
            dm_->WymienReparanta(w, [&u](int zrobione, int wszystkie) {
                u.ProgressBar1->setMaximum(wszystkie);
                u.ProgressBar1->setValue(zrobione);
            });
        }))
        return;
    Informacja(QStringLiteral("Wymiana reparantów została zakończona"),
               QStringLiteral("Zakończono wymianę"));
}

void TfrmZamianySeryjne::JvSpinEditCoIleChange() {
    ui_->lbMiesiecy->setText(SlowoMiesiecy(ui_->JvSpinEditCoIle->value()));
}

void TfrmZamianySeryjne::BtZmienClick() {
    if (!potwierdzone()) return;
    Klepsydra k;
    Ui::TfrmZamianySeryjne& u = *ui_;
    TdmZamianySeryjne::Czestotliwosc c;
    c.miesiecy = u.JvSpinEditCoIle->value();
    c.aktualizujNastepny = u.cbAktualizujNastepny->isChecked();
    c.zlikwidowane = u.cbZlikwidowane->isChecked();
    c.od = db::DoSerialu(u.DateEditOdDaty->date());
    c.producent = u.JvDBLookupComboProducentCz->KeyValue();
    c.podatnik = u.JvDBLookupComboFirmaCz->KeyValue();
    if (!ZapiszPonawiajac([&] { dm_->ZmienCzestotliwosc(c); })) return;
    // The register list is refreshed only when open, since its frequencies may have changed.
    if (M().ADSKasy->active()) M().ADSKasy->requery();
    Informacja(QStringLiteral("Zamiana częstotliwości przeglądów przebiegła pomyślnie"),
               QStringLiteral("Zmiana dokonana"));
}

void TfrmZamianySeryjne::BtWyliczClick() {
    if (!potwierdzone()) return;
    Klepsydra k;
    Ui::TfrmZamianySeryjne& u = *ui_;
    FiltrPrzeliczenia f;
    f.od = db::DoSerialu(u.DateEditOdDatyWyl->date());
    // An empty combo gives an id of 0, because an invalid or null QVariant converts to 0.
    f.producentId = u.JvDBLookupComboProducentWyl->KeyValue().toLongLong();
    f.podatnikId = u.JvDBLookupComboFirmaWyl->KeyValue().toLongLong();
    if (!ZapiszPonawiajac([&] { PrzeliczZapelnienieSeryjnie(f); })) return;
    M().ZrobRequery(QStringLiteral("k_Kasy"), QString());
    Informacja(QStringLiteral("Przeliczono"), QStringLiteral("Informacja"));
}

void TfrmZamianySeryjne::UstawAkcjeVat() {
    auto wybrana = [](TQVDBLookupCombo* c) {
        const QVariant v = c->KeyValue();
        // A combo counts as chosen only with a valid, non-null key whose text is not empty; the
        // action needs both combos chosen.
        return v.isValid() && !v.isNull() && !v.toString().isEmpty();
    };
    ui_->acWymienVat->setEnabled(wybrana(ui_->JvDBLookupComboZeStawki) &&
                                 wybrana(ui_->JvDBLookupComboNaStawke));
}

// A shared path for three changes. The inner block drops the wait cursor before the message
// appears, and a failed save returns with no message and no refresh.
void TfrmZamianySeryjne::zmienIOdswiez(const std::function<void()>& zmiana, db::DataSet& zbior) {
    if (!potwierdzone()) return;
    {
        Klepsydra k;
        if (!ZapiszPonawiajac(zmiana)) return;
        if (zbior.active()) OdswiezDataSet(zbior);
    }
    Informacja(QStringLiteral("Zmiany zostały dokonane"), QStringLiteral("Informacja"));
}

void TfrmZamianySeryjne::AcWymienVatExecute() {
    zmienIOdswiez(
        [this] {
            dm_->ZamienStawkeVat(ui_->JvDBLookupComboZeStawki->KeyValue(),
                                 ui_->JvDBLookupComboNaStawke->KeyValue());
        },
        *M().ADSTowary);
}

void TfrmZamianySeryjne::BtWymienFirmyClick() {
    zmienIOdswiez([this] { dm_->UstawPocztaZaKodemFirm(ui_->rbPocztaFirmy->isChecked()); },
                  *M().ADSFirmyAll);
}

void TfrmZamianySeryjne::BtWymienMIClick() {
    zmienIOdswiez([this] { dm_->UstawPocztaZaKodemMiejsc(ui_->rbPocztaMI->isChecked()); },
                  *M().ADSMInstalF);
}

// The CanSQL check guards a trigger made by any route. Both questions must be answered Yes; No or
// Cancel on either leaves the editor locked.
void TfrmZamianySeryjne::AcOdblokujSQLExecute() {
    if (!PrawaUzytkownika.CanSQL) return;
    const QString uwaga = QStringLiteral("Uwaga!!!");
    if (PytanieTakNieAnuluj(QStringLiteral("Rozumiesz, ryzyko i czujesz się na siłach by "
                                           "samodzielnie wpisać zapytanie SQL do bazy "
                                           "danych!!!\r\nOdblokować edytor SQL?!"),
                            uwaga) != mrYes)
        return;
    if (PytanieTakNieAnuluj(QStringLiteral("Na pewno wiesz co robisz?"), uwaga) != mrYes) return;
    ui_->SynEditSQL->setEnabled(true);
    ui_->acWykonajSQL->setEnabled(true);
}

void TfrmZamianySeryjne::AcWykonajSQLExecute() {
    if (!PrawaUzytkownika.CanSQL || !ui_->SynEditSQL->isEnabled()) return;
    {
        Klepsydra k;
        // A failed run returns early, leaving the editor unlocked for correction.
        if (!ZapiszPonawiajac([this] { dm_->WykonajSQL(ui_->SynEditSQL->toPlainText()); })) return;
    }
    // After a successful run the editor locks again, so each further statement needs a new unlock.
    ui_->SynEditSQL->setEnabled(false);
    ui_->acWykonajSQL->setEnabled(false);
}

void TfrmZamianySeryjne::done(int wynik) {
    // Settings are saved on every way of closing, and a failure there does not stop the close.
    Bezpiecznie([this] { ustawienia_->save(); });
    Tforma_bazowa::done(wynik);
}

void ZarejestrujZamianySeryjne() {
    WindowRegistry::global().registerModal(QStringLiteral("TfrmZamianySeryjne"),
                                           [](QWidget* owner, const QVariantList& a) -> QVariant {
                                               auto* okno = new TfrmZamianySeryjne(owner);
                                               // A missing first argument gives 0 and so the page
                                               // at that index, subject to PokazStrone's fallback;
                                               // the runner returns an empty QVariant.
                                               okno->PokazStrone(a.value(0).toInt());
                                               list::runOnce(frmZamianySeryjne, okno);
                                               return {};
                                           });
}

}  // namespace rpr
