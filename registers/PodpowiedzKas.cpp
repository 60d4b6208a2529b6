/*
 * Builds the tooltip texts of register lists and attaches them to a list grid. Both headers get
 * one fixed hint. An event filter on the grid's viewport answers each tooltip request with the
 * "Uwagi" notes of the row under the mouse. The filter object has the grid as its parent, so it is
 * freed with the grid.
 */
#include "registers/PodpowiedzKas.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

#include "core/Funkcje.h"
#include "core/db/DataSet.h"
#include "shell/list/ListGrid.h"

namespace rpr {

QString PodpowiedzListyKas(const QString& jakich) {
    return QStringLiteral("Lista kas ") + jakich +
           QStringLiteral("\r\nwpisywany tekst automatycznie\r\npojawi się w okienku wyszukiwania");
}

QString PodpowiedzUwag(const QString& uwagi) {
    // Notes of only spaces or line breaks count as empty.
    if (uwagi.trimmed().isEmpty()) return QStringLiteral("Brak uwag");
    return QStringLiteral("Uwaga:\r\n") + PodzielNaLinie(uwagi);
}

namespace {

class PodpowiedziWierszy : public QObject {
public:
    explicit PodpowiedziWierszy(list::ListGrid* siatka) : QObject(siatka), siatka_(siatka) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Only tooltip requests are handled; every other event goes on to the base filter
        // unchanged.
        if (e->type() != QEvent::ToolTip) return QObject::eventFilter(o, e);
        auto* h = static_cast<QHelpEvent*>(e);
        const int wiersz = siatka_->rowAt(h->pos().y());
        db::DataSet* ds = siatka_->dataSetModel()->dataSet();
        const db::Field* f = ds ? ds->findField(QStringLiteral("Uwagi")) : nullptr;
        // Below the last row rowAt gives -1. A data set with no "Uwagi" field (or no data set at
        // all) also lands here. Either way the open hint is hidden and the event is consumed, so
        // the viewport shows no default tooltip.
        if (wiersz < 0 || !f) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(h->globalPos(),
                           PodpowiedzUwag(ds->rowValue(wiersz, f->index()).toString()),
                           siatka_->viewport());
        return true;
    }

private:
    list::ListGrid* siatka_;
};

}  // namespace

void UstawPodpowiedziKas(list::ListGrid* siatka, const QString& jakich) {
    UstawPodpowiedziSiatki(siatka, PodpowiedzListyKas(jakich));
}

void UstawPodpowiedziSiatki(list::ListGrid* siatka, const QString& naglowek) {
    siatka->horizontalHeader()->setToolTip(naglowek);
    siatka->verticalHeader()->setToolTip(naglowek);
    // The filter goes on the viewport, not the grid, because the help event's position is read as
    // viewport coordinates for rowAt.
    siatka->viewport()->installEventFilter(new PodpowiedziWierszy(siatka));
}

}  // namespace rpr
