/*
 * Helpers the printout windows share. Combos filled from a query share one list model, WpisyKombo,
 * which reads the query once; DelegatKolumn draws the further columns of each row, which it reads
 * through a custom role. The file also holds dataset opening, date edits whose minimum stands for
 * "no date", selecting a combo entry by key, reading the state of the register list window, and
 * putting HTML into named rich-text objects. That last one walks every band of a template
 * recursively.
 */
#include "printouts/PomocWydrukow.h"

#include <QComboBox>
#include <QDialog>
#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <vector>

#include "core/db/DataSet.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/Modalne.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"

namespace rpr {

namespace {

// The role through which the model hands the row's further columns to the delegate; Qt::UserRole
// carries the key.
constexpr int kRolaKolumn = Qt::UserRole + 1;

// A row of the drop-down in columns separated by lines; a row without columns (the empty entry)
// draws its text.
class DelegatKolumn : public QStyledItemDelegate {
public:
    // szerokosci holds the pixel widths of every column but the last, which takes the rest of the
    // row.
    DelegatKolumn(std::vector<int> szerokosci, QObject* parent)
        : QStyledItemDelegate(parent), szerokosci_(std::move(szerokosci)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opcje, const QModelIndex& i) const override {
        const QStringList kolumny = i.data(kRolaKolumn).toStringList();
        // The empty entry, and rows of queries with only a key and a text, have no columns and are
        // drawn as plain text.
        if (kolumny.isEmpty()) {
            QStyledItemDelegate::paint(p, opcje, i);
            return;
        }
        QStyleOptionViewItem o = opcje;
        initStyleOption(&o, i);
        // The style draws only the background and the selection, because the text is cleared;
        // without that the default text would overlap the columns.
        o.text.clear();
        const QStyle* styl = o.widget ? o.widget->style() : QApplication::style();
        styl->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        p->save();
        const bool wybrany = o.state & QStyle::State_Selected;
        p->setPen(o.palette.color(wybrany ? QPalette::HighlightedText : QPalette::Text));
        int x = o.rect.left();
        for (qsizetype k = 0; k < kolumny.size(); ++k) {
            // With widths {60, 120} and 4 columns: column 0 is 60 px, column 1 is 120 px, column 2
            // reaches the right edge, and the loop stops there, so column 3 is not drawn.
            const bool ostatnia = k + 1 == kolumny.size() || k >= qsizetype(szerokosci_.size());
            const int w = ostatnia ? o.rect.right() - x + 1 : szerokosci_[size_t(k)];
            const QRect r(x, o.rect.top(), w, o.rect.height());
            // 3 px of padding on each side, so the text is elided to w - 6.
            p->drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                        o.fontMetrics.elidedText(kolumny[k], Qt::ElideRight, w - 6));
            if (ostatnia) break;
            x += w;
            // The separator goes at x - 1 in the Mid colour; after it the text pen is set again
            // for the next column.
            p->setPen(o.palette.color(QPalette::Mid));
            p->drawLine(x - 1, r.top(), x - 1, r.bottom());
            p->setPen(o.palette.color(wybrany ? QPalette::HighlightedText : QPalette::Text));
        }
        p->restore();
    }

private:
    std::vector<int> szerokosci_;
};

// The entries of combos filled from a query, held once for every combo showing them: the empty
// entry, then the query's rows (key, text, further columns) as its dataset holds them, each made
// a text only when shown.
class WpisyKombo : public QAbstractListModel {
public:
    // The query runs on the main database connection as soon as the model is built, so every combo
    // sharing the model shows the rows read at that moment.
    WpisyKombo(const QString& pusty, const QString& sql, QObject* parent)
        : QAbstractListModel(parent), pusty_(pusty) {
        wiersze_.setObjectName(QStringLiteral("wpisyKombo"));
        wiersze_.setConnection(&Modul_bazy->ADOConReparant);
        wiersze_.setCommandText(sql);
        wiersze_.open();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // One row more than the dataset, for the empty entry at row 0.
        return parent.isValid() ? 0 : wiersze_.recordCount() + 1;
    }
    QVariant data(const QModelIndex& i, int rola) const override {
        if (!i.isValid() || i.row() >= rowCount()) return {};
        // Row 0 maps to w = -1, the empty entry; model row r maps to dataset row r - 1.
        const int w = i.row() - 1;
        // The dataset is read through a non-const reference from this const method.
        auto& z = const_cast<db::DataSet&>(wiersze_);
        switch (rola) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                // Column 1 of the query is the text and column 0 is the key, so a query must
                // select the key first and then the text.
                return w < 0 ? pusty_ : z.rowValue(w, 1).toString();
            case Qt::UserRole:
                return w < 0 ? QVariant() : z.rowValue(w, 0);
            case kRolaKolumn: {
                // Only columns from the third one on are handed to the delegate.
                if (w < 0 || z.fieldCount() <= 2) return {};
                QStringList kolumny;
                for (int k = 2; k < z.fieldCount(); ++k) kolumny << z.rowValue(w, k).toString();
                return kolumny;
            }
            default:
                return {};
        }
    }

private:
    QString pusty_;
    db::DataSet wiersze_;
};

}  // namespace

void WypelnijKombo(QComboBox* c, const QString& pusty, const QString& sql) {
    WypelnijKombo({c}, pusty, sql);
}

void WypelnijKombo(std::initializer_list<QComboBox*> kombi, const QString& pusty, const QString& sql) {
    if (kombi.size() == 0) return;
    // The model is parented to the first combo's window, so it lives as long as that window while
    // all the combos use it; an empty list runs no query.
    auto* model = new WpisyKombo(pusty, sql, (*kombi.begin())->window());
    for (QComboBox* c : kombi) {
        // A long list is not measured item by item to size the combo: its width is the layout's.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setModel(model);
        // Index 0 is the empty entry.
        c->setCurrentIndex(0);
    }
}

void UstawListeKolumn(QComboBox* c, std::initializer_list<int> szerokosci, int szerokoscListy) {
    c->setItemDelegate(new DelegatKolumn(std::vector<int>(szerokosci), c));
    c->view()->setMinimumWidth(szerokoscListy);
}

void OtworzZbiory(std::initializer_list<db::DataSet*> zbiory) {
    for (db::DataSet* d : zbiory)
        if (!d->active()) d->open();
}

void OtworzZapytanie(db::DataSet& ds, const wydruki::Zapytanie& z) {
    // Closed first so that the new text and parameters take effect when it reopens.
    ds.close();
    ds.setCommandText(z.sql);
    for (auto it = z.parametry.cbegin(); it != z.parametry.cend(); ++it)
        ds.setParameter(it.key(), it.value());
    ds.open();
}

QDate DataPola(const db::DateEdit* d) {
    // The edit's minimum date maps to a null QDate; UstawDatePola does the reverse.
    return d->date() == d->minimumDate() ? QDate() : d->date();
}

void UstawDatePola(db::DateEdit* d, const QDate& data) {
    d->setDate(data.isValid() ? data : d->minimumDate());
}

QVariant PokazOknoWydrukow(QDialog* okno) {
    // QPointer turns null if the window is deleted during the modal run, so the delete below then
    // does nothing.
    QPointer<QDialog> o = okno;
    Pokazywanie().modalnie(*o);
    delete o.data();
    return true;
}

void UstawWyborKombo(QComboBox* c, const QVariant& klucz) {
    int i = 0;
    if (klucz.isValid() && !klucz.isNull()) {
        // Starts at 1 to skip the empty entry, and compares keys as 64-bit integers; when several
        // entries match, the last one wins, and when none matches, index 0 is selected.
        for (int k = 1; k < c->count(); ++k)
            if (c->itemData(k).toLongLong() == klucz.toLongLong()) i = k;
    }
    // An empty combo gets -1, which means no selection.
    c->setCurrentIndex(c->count() > 0 ? i : -1);
}

QVariant WyborKombo(const QComboBox* c) {
    // For the empty entry the model gives no key, so this is an invalid QVariant.
    return c->currentData();
}

StanListy StanListyKas() {
    StanListy s;
    s.stronaDoPrzegladu = WindowRegistry::global()
                              .runOperation(QStringLiteral("TFrmListaKasTC"),
                                            QStringLiteral("StronaDoPrzegladu"))
                              .toBool();
    // The notification-mode boxes are read only while the list window is open; otherwise they keep
    // their defaults.
    if (const OknoModulu* l = OtwarteOkno(OknoListy::FrmListaKasTC)) {
        s.tryby.naWezwanie = l->wartosc(QStringLiteral("CheckBox1")).toBool();
        s.tryby.bezWezwania = l->wartosc(QStringLiteral("CheckBox2")).toBool();
        s.tryby.poTelefonie = l->wartosc(QStringLiteral("CheckBox3")).toBool();
        s.tryby.nieWykonywac = l->wartosc(QStringLiteral("CheckBox4")).toBool();
    }
    return s;
}

namespace {

bool WPasmie(report::Band& b, const QString& nazwa, const QString& html) {
    bool jest = false;
    for (report::TemplateObject& o : b.objects)
        if (auto* r = std::get_if<report::RichTextObject>(&o); r && r->name == nazwa) {
            r->html = html;
            jest = true;
        }
    // The call stands first in the `||` so that it always runs; with `jest ||` first,
    // short-circuiting would skip the bands after the first hit.
    for (report::Band& c : b.child) jest = WPasmie(c, nazwa, html) || jest;
    return jest;
}

// Covers the data band, its header and footer, every group's header and optional footer, and the
// detail bands, recursively.
bool WDanych(report::DataBand& d, const QString& nazwa, const QString& html) {
    bool jest = WPasmie(d.band, nazwa, html);
    if (d.header) jest = WPasmie(*d.header, nazwa, html) || jest;
    if (d.footer) jest = WPasmie(*d.footer, nazwa, html) || jest;
    for (report::Group& g : d.groups) {
        jest = WPasmie(g.header, nazwa, html) || jest;
        if (g.footer) jest = WPasmie(*g.footer, nazwa, html) || jest;
    }
    for (report::DataBand& s : d.details) jest = WDanych(s, nazwa, html) || jest;
    return jest;
}

}  // namespace

bool UstawTekstBogaty(report::Template& t, const QString& nazwa, const QString& html) {
    bool jest = false;
    for (report::Page& p : t.pages) {
        // The four optional page bands are checked first, then the page's data bands.
        for (std::optional<report::Band>* b : {&p.title, &p.pageHeader, &p.summary, &p.pageFooter})
            if (*b) jest = WPasmie(**b, nazwa, html) || jest;
        for (report::DataBand& d : p.data) jest = WDanych(d, nazwa, html) || jest;
    }
    return jest;
}

}  // namespace rpr
