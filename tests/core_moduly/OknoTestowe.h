/*
 * Records everything the data module tells a window, so tests can read it back from public fields.
 * Construction registers the object under its OknoListy kind and destruction unregisters it, so
 * the module reaches it only while it lives. Each override only stores its arguments. wartosc()
 * answers from wartosci and widoczne() from pokazane, so tests steer the module by presetting
 * those fields.
 */
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

#include "core/moduly/OknaListy.h"

namespace rpr::test {

// A window as the data module sees it: registered while it lives, remembers what it was told.
class OknoTestowe : public OknoModulu {
public:
    explicit OknoTestowe(OknoListy rodzaj) : rodzaj_(rodzaj) { ZarejestrujOkno(rodzaj_, this); }
    ~OknoTestowe() override { WyrejestrujOkno(rodzaj_, this); }

    bool widoczne() const override { return pokazane; }
    void ustawWlaczone(const QString& nazwa, bool w) override { wlaczone[nazwa] = w; }
    void ustawTekst(const QString& nazwa, const QString& t) override {
        teksty[nazwa] = t;
        // zmianyTekstu keeps every call in order, repeats included, while teksty holds only the
        // last text per name.
        zmianyTekstu.push_back(nazwa);
    }
    void ustawAkcje(const QString& element, const QString& akcja) override {
        akcje[element] = akcja;
    }
    void ustawSkrot(const QString& akcja, const QString& skrot) override { skroty[akcja] = skrot; }
    void ustawPanelStatusu(const QString& pasek, int panel, const QString& t) override {
        // Panels are keyed as bar name, a dot, then the panel number, so panel 2 of bar s is
        // stored under "s.2".
        panele[pasek + QLatin1Char('.') + QString::number(panel)] = t;
    }
    void ustawKolumneSiatki(const QString& siatka, const QString& pole) override {
        kolumny[siatka] = pole;
    }
    void ustawFokus(const QString& nazwa) override { fokus = nazwa; }
    QVariant wartosc(const QString& nazwa) const override { return wartosci.value(nazwa); }
    // Creates one QObject per name on first request, named after it, and returns the same pointer
    // on later calls. kotwice owns the object for the window's lifetime.
    QObject* kotwica(const QString& nazwa) override {
        auto& k = kotwice[nazwa];
        if (!k) {
            k = std::make_unique<QObject>();
            k->setObjectName(nazwa);
        }
        return k.get();
    }

    bool pokazane = true;
    QHash<QString, QVariant> wartosci;
    std::map<QString, bool> wlaczone;
    std::map<QString, QString> teksty;
    std::vector<QString> zmianyTekstu;
    std::map<QString, QString> akcje;
    std::map<QString, QString> skroty;
    std::map<QString, QString> panele;
    std::map<QString, QString> kolumny;
    QString fokus;
    std::map<QString, std::unique_ptr<QObject>> kotwice;

private:
    OknoListy rodzaj_;
};

}  // namespace rpr::test
