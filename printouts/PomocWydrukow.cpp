#include "printouts/PomocWydrukow.h"

#include <QComboBox>
#include <QDialog>
#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <vector>

#include "core/moduly/OknaListy.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/Modalne.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"

namespace rpr {

namespace {

constexpr int kRolaKolumn = Qt::UserRole + 1;

// A row of the drop-down in columns separated by lines; a row without columns (the empty entry)
// draws its text.
class DelegatKolumn : public QStyledItemDelegate {
public:
    DelegatKolumn(std::vector<int> szerokosci, QObject* parent)
        : QStyledItemDelegate(parent), szerokosci_(std::move(szerokosci)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opcje, const QModelIndex& i) const override {
        const QStringList kolumny = i.data(kRolaKolumn).toStringList();
        if (kolumny.isEmpty()) {
            QStyledItemDelegate::paint(p, opcje, i);
            return;
        }
        QStyleOptionViewItem o = opcje;
        initStyleOption(&o, i);
        o.text.clear();
        const QStyle* styl = o.widget ? o.widget->style() : QApplication::style();
        styl->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        p->save();
        const bool wybrany = o.state & QStyle::State_Selected;
        p->setPen(o.palette.color(wybrany ? QPalette::HighlightedText : QPalette::Text));
        int x = o.rect.left();
        for (qsizetype k = 0; k < kolumny.size(); ++k) {
            const bool ostatnia = k + 1 == kolumny.size() || k >= qsizetype(szerokosci_.size());
            const int w = ostatnia ? o.rect.right() - x + 1 : szerokosci_[size_t(k)];
            const QRect r(x, o.rect.top(), w, o.rect.height());
            p->drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                        o.fontMetrics.elidedText(kolumny[k], Qt::ElideRight, w - 6));
            if (ostatnia) break;
            x += w;
            p->setPen(o.palette.color(QPalette::Mid));
            p->drawLine(x - 1, r.top(), x - 1, r.bottom());
            p->setPen(o.palette.color(wybrany ? QPalette::HighlightedText : QPalette::Text));
        }
        p->restore();
    }

private:
    std::vector<int> szerokosci_;
};

}  // namespace

void WypelnijKombo(QComboBox* c, const QString& pusty, const QString& sql) {
    c->clear();
    c->addItem(pusty, QVariant());
    for (const auto& w : Modul_bazy->ADOConReparant.rows(sql)) {
        c->addItem(w[1].toString(), w[0]);
        if (w.size() <= 2) continue;
        QStringList kolumny;
        for (size_t k = 2; k < w.size(); ++k) kolumny << w[k].toString();
        c->setItemData(c->count() - 1, kolumny, kRolaKolumn);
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
    ds.close();
    ds.setCommandText(z.sql);
    for (auto it = z.parametry.cbegin(); it != z.parametry.cend(); ++it)
        ds.setParameter(it.key(), it.value());
    ds.open();
}

QDate DataPola(const db::DateEdit* d) {
    return d->date() == d->minimumDate() ? QDate() : d->date();
}

void UstawDatePola(db::DateEdit* d, const QDate& data) {
    d->setDate(data.isValid() ? data : d->minimumDate());
}

QVariant PokazOknoWydrukow(QDialog* okno) {
    QPointer<QDialog> o = okno;
    Pokazywanie().modalnie(*o);
    delete o.data();
    return true;
}

void UstawWyborKombo(QComboBox* c, const QVariant& klucz) {
    int i = 0;
    if (klucz.isValid() && !klucz.isNull()) {
        for (int k = 1; k < c->count(); ++k)
            if (c->itemData(k).toLongLong() == klucz.toLongLong()) i = k;
    }
    c->setCurrentIndex(c->count() > 0 ? i : -1);
}

QVariant WyborKombo(const QComboBox* c) {
    return c->currentData();
}

StanListy StanListyKas() {
    StanListy s;
    s.stronaDoPrzegladu = WindowRegistry::global()
                              .runOperation(QStringLiteral("TFrmListaKasTC"),
                                            QStringLiteral("StronaDoPrzegladu"))
                              .toBool();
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
    for (report::Band& c : b.child) jest = WPasmie(c, nazwa, html) || jest;
    return jest;
}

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
        for (std::optional<report::Band>* b : {&p.title, &p.pageHeader, &p.summary, &p.pageFooter})
            if (*b) jest = WPasmie(**b, nazwa, html) || jest;
        for (report::DataBand& d : p.data) jest = WDanych(d, nazwa, html) || jest;
    }
    return jest;
}

}  // namespace rpr
